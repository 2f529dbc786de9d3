// Sixteen-bit add, subtract and compare on D and the index registers, and the inherent MUL, SEX, ABX.
#pragma once

#include "core/cpu.h"

namespace ferrox {

// C and V are the machine's own carry and overflow of the one operation, which the compiler reads from
// its flags.
inline uint16_t add16(Cpu& cpu, uint16_t a, uint16_t m) {
    uint16_t r;
    int16_t s;
    cpu.C = __builtin_add_overflow(a, m, &r);
    cpu.V = __builtin_add_overflow(int16_t(a), int16_t(m), &s);
    setNZ16(cpu, r);
    return r;
}

inline uint16_t subtract16(Cpu& cpu, uint16_t a, uint16_t m) {
    uint16_t r;
    int16_t s;
    cpu.C = __builtin_sub_overflow(a, m, &r);  // the borrow
    cpu.V = __builtin_sub_overflow(int16_t(a), int16_t(m), &s);
    setNZ16(cpu, r);
    return r;
}

inline void addD(Cpu& cpu, uint16_t m) { setD(cpu, add16(cpu, getD(cpu), m)); }
inline void subtractD(Cpu& cpu, uint16_t m) { setD(cpu, subtract16(cpu, getD(cpu), m)); }
inline void compareD(Cpu& cpu, uint16_t m) { subtract16(cpu, getD(cpu), m); }
// The register is read after the addressing step: CMPX ,X++ compares the incremented X.
template <uint16_t Cpu::*R>
void compare16(Cpu& cpu, uint16_t m) {
    subtract16(cpu, cpu.*R, m);
}

// C is bit 7 of the product, so that ADCA #0 rounds the high byte.
inline void multiply(Cpu& cpu) {
    const uint16_t p = uint16_t(cpu.A * cpu.B);
    setD(cpu, p);
    cpu.Z = p == 0;
    cpu.C = (p >> 7) & 1;
}

inline void signExtend(Cpu& cpu) {
    cpu.A = (cpu.B & 0x80) ? 0xFF : 0x00;
    setNZ16(cpu, getD(cpu));
}

inline void addBToX(Cpu& cpu) { cpu.X = uint16_t(cpu.X + cpu.B); }

}  // namespace ferrox
