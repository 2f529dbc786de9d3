// Register pushes and pulls, software interrupts, RTI, the CC immediates, and EXG/TFR: the
// instructions where the flags exist as one packed CC byte.
#pragma once

#include "core/cpu.h"
#include "core/registers.h"
#include "core/stack.h"

namespace ferrox {

// Bit 6 of the register list names the other stack pointer: U for PSHS/PULS, S for PSHU/PULU.
// Pushes go from bit 7 down, pulls from bit 0 up, so a pull undoes the push with the same list.
// The list never names the stack's own pointer, so the pointer moves in a local and is stored once.
template <uint16_t Cpu::*Sp, uint16_t Cpu::*Other>
void pushRegisters(Cpu& cpu, uint8_t list) {
    uint16_t sp = cpu.*Sp;
    if (list & 0x80) pushWord(cpu, sp, cpu.PC);
    if (list & 0x40) pushWord(cpu, sp, cpu.*Other);
    if (list & 0x20) pushWord(cpu, sp, cpu.Y);
    if (list & 0x10) pushWord(cpu, sp, cpu.X);
    if (list & 0x08) pushByte(cpu, sp, cpu.DP);
    if (list & 0x04) pushByte(cpu, sp, cpu.B);
    if (list & 0x02) pushByte(cpu, sp, cpu.A);
    if (list & 0x01) pushByte(cpu, sp, packCC(cpu));
    cpu.*Sp = sp;
}

template <uint16_t Cpu::*Sp, uint16_t Cpu::*Other>
void pullRegisters(Cpu& cpu, uint8_t list) {
    uint16_t sp = cpu.*Sp;
    if (list & 0x01) unpackCC(cpu, pullByte(cpu, sp));
    if (list & 0x02) cpu.A = pullByte(cpu, sp);
    if (list & 0x04) cpu.B = pullByte(cpu, sp);
    if (list & 0x08) cpu.DP = pullByte(cpu, sp);
    if (list & 0x10) cpu.X = pullWord(cpu, sp);
    if (list & 0x20) cpu.Y = pullWord(cpu, sp);
    if (list & 0x40) cpu.*Other = pullWord(cpu, sp);
    if (list & 0x80) cpu.PC = pullWord(cpu, sp);
    cpu.*Sp = sp;
}

// The whole register set goes on S as PSHS #$FF lays it out, with E set so that RTI pulls it all.
// Only SWI masks the interrupts, and only after the push, so the stacked CC keeps I and F as they were.
template <uint16_t Vector, bool Masks>
void softwareInterrupt(Cpu& cpu) {
    cpu.E = 1;
    pushRegisters<&Cpu::S, &Cpu::U>(cpu, 0xFF);
    if constexpr (Masks) {
        cpu.I = 1;
        cpu.F = 1;
    }
    cpu.PC = read16(cpu, Vector);
}

// The E bit of the pulled CC, not the current one, says whether the whole set was stacked.
inline void returnFromInterrupt(Cpu& cpu) {
    const uint8_t cc = pullByte(cpu, cpu.S);
    if (cc & 0x80) {
        cpu.A = pullByte(cpu, cpu.S);
        cpu.B = pullByte(cpu, cpu.S);
        cpu.DP = pullByte(cpu, cpu.S);
        cpu.X = pullWord(cpu, cpu.S);
        cpu.Y = pullWord(cpu, cpu.S);
        cpu.U = pullWord(cpu, cpu.S);
    }
    cpu.PC = pullWord(cpu, cpu.S);
    unpackCC(cpu, cc);
}

inline void andCC(Cpu& cpu, uint8_t m) { unpackCC(cpu, packCC(cpu) & m); }
inline void orCC(Cpu& cpu, uint8_t m) { unpackCC(cpu, packCC(cpu) | m); }
inline void noOperation(Cpu&) {}

// Both values are read before either is written; PC as a source is the address after the EXG.
inline void exchange(Cpu& cpu, uint8_t pair) {
    const uint8_t r0 = pair >> 4, r1 = pair & 0x0F;
    const uint16_t p = getRegister(cpu, r0), q = getRegister(cpu, r1);
    setRegister(cpu, r0, q);
    setRegister(cpu, r1, p);
}

inline void transfer(Cpu& cpu, uint8_t pair) { setRegister(cpu, pair & 0x0F, getRegister(cpu, pair >> 4)); }

}  // namespace ferrox
