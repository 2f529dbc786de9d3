// Eight-bit accumulator arithmetic and logic. The half carry H is never computed here.
#pragma once

#include "core/cpu.h"

namespace ferrox {

// ADD/ADC: carry in C, overflow when both operands have one sign and the result the other.
inline uint8_t add8(Cpu& cpu, uint8_t a, uint8_t m, unsigned carryIn) {
    const unsigned w = a + m + carryIn;
    const uint8_t r = uint8_t(w);
    setNZ8(cpu, r);
    cpu.V = ((a ^ r) & (m ^ r)) >> 7;
    cpu.C = (w >> 8) & 1;
    return r;
}

// SUB/SBC/CMP: borrow in C, overflow when the operands' signs differ and the result's sign changed.
inline uint8_t subtract8(Cpu& cpu, uint8_t a, uint8_t m, unsigned borrowIn) {
    const unsigned w = unsigned(a) - m - borrowIn;  // wider than a byte: bit 8 is the borrow
    const uint8_t r = uint8_t(w);
    setNZ8(cpu, r);
    cpu.V = ((a ^ m) & (a ^ r)) >> 7;
    cpu.C = (w >> 8) & 1;
    return r;
}

// The same without a carry or borrow in (ADD, SUB, CMP, the most frequent): C and V are then the
// machine's own carry and overflow of the one operation, which the compiler reads from its flags.
inline uint8_t add8(Cpu& cpu, uint8_t a, uint8_t m) {
    uint8_t r;
    int8_t s;
    cpu.C = __builtin_add_overflow(a, m, &r);
    cpu.V = __builtin_add_overflow(int8_t(a), int8_t(m), &s);
    setNZ8(cpu, r);
    return r;
}
inline uint8_t subtract8(Cpu& cpu, uint8_t a, uint8_t m) {
    uint8_t r;
    int8_t s;
    cpu.C = __builtin_sub_overflow(a, m, &r);
    cpu.V = __builtin_sub_overflow(int8_t(a), int8_t(m), &s);
    setNZ8(cpu, r);
    return r;
}

// AND/OR/EOR/BIT: N and Z from the result, V cleared, C kept.
inline uint8_t logic8(Cpu& cpu, uint8_t r) {
    setNZ8(cpu, r);
    cpu.V = 0;
    return r;
}

template <uint8_t Cpu::*R>
void add(Cpu& cpu, uint8_t m) {
    cpu.*R = add8(cpu, cpu.*R, m);
}
template <uint8_t Cpu::*R>
void addWithCarry(Cpu& cpu, uint8_t m) {
    cpu.*R = add8(cpu, cpu.*R, m, cpu.C);
}
template <uint8_t Cpu::*R>
void subtract(Cpu& cpu, uint8_t m) {
    cpu.*R = subtract8(cpu, cpu.*R, m);
}
template <uint8_t Cpu::*R>
void subtractWithCarry(Cpu& cpu, uint8_t m) {
    cpu.*R = subtract8(cpu, cpu.*R, m, cpu.C);
}
template <uint8_t Cpu::*R>
void compare(Cpu& cpu, uint8_t m) {
    subtract8(cpu, cpu.*R, m);
}
template <uint8_t Cpu::*R>
void andWith(Cpu& cpu, uint8_t m) {
    cpu.*R = logic8(cpu, cpu.*R & m);
}
template <uint8_t Cpu::*R>
void bitTest(Cpu& cpu, uint8_t m) {
    logic8(cpu, cpu.*R & m);
}
template <uint8_t Cpu::*R>
void orWith(Cpu& cpu, uint8_t m) {
    cpu.*R = logic8(cpu, cpu.*R | m);
}
template <uint8_t Cpu::*R>
void exclusiveOr(Cpu& cpu, uint8_t m) {
    cpu.*R = logic8(cpu, cpu.*R ^ m);
}

}  // namespace ferrox
