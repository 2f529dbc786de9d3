// Sixteen-bit add, subtract and compare on D and the index registers, and the inherent MUL, SEX, ABX.
#pragma once

#include "core/cpu.h"

namespace ferrox {

inline uint16_t add16(Cpu& cpu, uint16_t a, uint16_t m) {
    const uint32_t w = uint32_t(a) + m;
    const uint16_t r = uint16_t(w);
    cpu.N = r >> 15;
    cpu.Z = r == 0;
    cpu.V = ((a ^ r) & (m ^ r)) >> 15;
    cpu.C = (w >> 16) & 1;
    return r;
}

inline uint16_t subtract16(Cpu& cpu, uint16_t a, uint16_t m) {
    const uint32_t w = uint32_t(a) - m;  // bit 16 is the borrow
    const uint16_t r = uint16_t(w);
    cpu.N = r >> 15;
    cpu.Z = r == 0;
    cpu.V = ((a ^ m) & (a ^ r)) >> 15;
    cpu.C = (w >> 16) & 1;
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
    cpu.N = cpu.A >> 7;
    cpu.Z = getD(cpu) == 0;
}

inline void addBToX(Cpu& cpu) { cpu.X = uint16_t(cpu.X + cpu.B); }

}  // namespace ferrox
