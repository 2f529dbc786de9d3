// Single-operand operations on a memory byte or an accumulator. Each takes the operand M and returns
// the result; the memory forms write it back to EA, the accumulator forms to A or B.
#pragma once

#include "core/cpu.h"

namespace ferrox {

inline uint8_t negate(Cpu& cpu, uint8_t m) {
    const uint8_t r = uint8_t(0 - m);
    setNZ8(cpu, r);
    cpu.V = m == 0x80;
    cpu.C = m != 0;
    return r;
}

// Unlike the chip, COM leaves C alone.
inline uint8_t complement(Cpu& cpu, uint8_t m) {
    const uint8_t r = uint8_t(~m);
    setNZ8(cpu, r);
    cpu.V = 0;
    return r;
}

inline uint8_t shiftRight(Cpu& cpu, uint8_t m) {
    const uint8_t r = m >> 1;
    cpu.N = 0;
    cpu.Z = r == 0;
    cpu.C = m & 1;
    return r;
}

inline uint8_t rotateRight(Cpu& cpu, uint8_t m) {
    const uint8_t r = uint8_t(cpu.C << 7 | m >> 1);
    setNZ8(cpu, r);
    cpu.C = m & 1;
    return r;
}

inline uint8_t arithmeticShiftRight(Cpu& cpu, uint8_t m) {
    const uint8_t r = uint8_t((m & 0x80) | m >> 1);
    setNZ8(cpu, r);
    cpu.C = m & 1;
    return r;
}

inline uint8_t shiftLeft(Cpu& cpu, uint8_t m) {
    const uint8_t r = uint8_t(m << 1);
    setNZ8(cpu, r);
    cpu.V = ((m >> 7) ^ (m >> 6)) & 1;
    cpu.C = m >> 7;
    return r;
}

inline uint8_t rotateLeft(Cpu& cpu, uint8_t m) {
    const uint8_t r = uint8_t(m << 1 | cpu.C);
    setNZ8(cpu, r);
    cpu.V = ((m >> 7) ^ (m >> 6)) & 1;
    cpu.C = m >> 7;
    return r;
}

inline uint8_t decrement(Cpu& cpu, uint8_t m) {
    const uint8_t r = uint8_t(m - 1);
    setNZ8(cpu, r);
    cpu.V = m == 0x80;
    return r;
}

inline uint8_t increment(Cpu& cpu, uint8_t m) {
    const uint8_t r = uint8_t(m + 1);
    setNZ8(cpu, r);
    cpu.V = m == 0x7F;
    return r;
}

// TST only reads; CLR only writes.
inline void test(Cpu& cpu, uint8_t m) {
    setNZ8(cpu, m);
    cpu.V = 0;
}

inline uint8_t clear(Cpu& cpu) {
    cpu.N = 0;
    cpu.Z = 1;
    cpu.V = 0;
    cpu.C = 0;
    return 0;
}

// The accumulator forms: the same operations with A or B in place of the memory byte.
template <uint8_t Cpu::*R, uint8_t (*Op)(Cpu&, uint8_t)>
void onAccumulator(Cpu& cpu) {
    cpu.*R = Op(cpu, cpu.*R);
}
template <uint8_t Cpu::*R>
void testAccumulator(Cpu& cpu) {
    test(cpu, cpu.*R);
}
template <uint8_t Cpu::*R>
void clearAccumulator(Cpu& cpu) {
    cpu.*R = clear(cpu);
}

}  // namespace ferrox
