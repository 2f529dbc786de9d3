// Where an instruction finds its operand: the addressing modes, the indexed postbyte forms and the one
// addressing step that every memory operand goes through.
#pragma once

#include <array>
#include <cstdint>

#include "core/cpu.h"

namespace ferrox {

enum class AddressMode : uint8_t { Immediate, Direct, Extended, Indexed, Relative, Inherent, Register };

// The indexed forms, in the order their description texts are numbered. The first nineteen exist once
// per index register (X, Y, U, S); the last five do not name one.
enum class IndexedForm : uint8_t {
    Offset5,
    Increment1,
    Increment2,
    Decrement1,
    Decrement2,
    ZeroOffset,
    BOffset,
    AOffset,
    Offset8,
    Offset16,
    DOffset,
    IndirectIncrement2,
    IndirectDecrement2,
    IndirectZeroOffset,
    IndirectBOffset,
    IndirectAOffset,
    IndirectOffset8,
    IndirectOffset16,
    IndirectDOffset,
    PcOffset8,
    PcOffset16,
    IndirectPcOffset8,
    IndirectPcOffset16,
    ExtendedIndirect,
};
constexpr int kFormsPerRegister = 19;
constexpr int kIndexedTexts = 4 * kFormsPerRegister + 5;  // 81

// The data sheet's additional cycles of each form, on top of the code's indexed count.
constexpr int indexedCycles(IndexedForm form) {
    using F = IndexedForm;
    switch (form) {
        case F::ZeroOffset: return 0;
        case F::Offset5:
        case F::Offset8:
        case F::AOffset:
        case F::BOffset:
        case F::PcOffset8: return 1;
        case F::Increment1:
        case F::Decrement1: return 2;
        case F::Increment2:
        case F::Decrement2: return 3;
        case F::Offset16:
        case F::DOffset: return 4;
        case F::PcOffset16: return 5;
        case F::IndirectZeroOffset: return 3;
        case F::IndirectOffset8:
        case F::IndirectAOffset:
        case F::IndirectBOffset:
        case F::IndirectPcOffset8: return 4;
        case F::IndirectIncrement2:
        case F::IndirectDecrement2: return 6;
        case F::IndirectOffset16:
        case F::IndirectDOffset: return 7;
        case F::IndirectPcOffset16: return 8;
        case F::ExtendedIndirect: return 5;
    }
    return 0;
}

struct PostbyteForm {
    bool accepted = false;
    uint8_t operandLength = 0;
    IndexedForm form = IndexedForm::Offset5;
    uint8_t textIndex = 0;  // 0..80: register * 19 + form, then the five register-less forms
};

// Low nibble of a postbyte with bit 7 set, without and with the indirect bit. Nibbles 7, A and E name
// no form; F exists only as extended indirect (0x9F).
constexpr PostbyteForm classifyPostbyte(uint8_t pb) {
    using F = IndexedForm;
    const int reg = (pb >> 5) & 3;
    auto onRegister = [reg](F f, uint8_t len) {
        return PostbyteForm{true, len, f, uint8_t(reg * kFormsPerRegister + int(f))};
    };
    auto withoutRegister = [](F f, uint8_t len) {
        return PostbyteForm{true, len, f, uint8_t(4 * kFormsPerRegister + int(f) - int(F::PcOffset8))};
    };
    if (!(pb & 0x80)) return onRegister(F::Offset5, 0);
    const bool indirect = pb & 0x10;
    switch (pb & 0x0F) {
        case 0x0: return indirect ? PostbyteForm{} : onRegister(F::Increment1, 0);
        case 0x1: return onRegister(indirect ? F::IndirectIncrement2 : F::Increment2, 0);
        case 0x2: return indirect ? PostbyteForm{} : onRegister(F::Decrement1, 0);
        case 0x3: return onRegister(indirect ? F::IndirectDecrement2 : F::Decrement2, 0);
        case 0x4: return onRegister(indirect ? F::IndirectZeroOffset : F::ZeroOffset, 0);
        case 0x5: return onRegister(indirect ? F::IndirectBOffset : F::BOffset, 0);
        case 0x6: return onRegister(indirect ? F::IndirectAOffset : F::AOffset, 0);
        case 0x8: return onRegister(indirect ? F::IndirectOffset8 : F::Offset8, 1);
        case 0x9: return onRegister(indirect ? F::IndirectOffset16 : F::Offset16, 2);
        case 0xB: return onRegister(indirect ? F::IndirectDOffset : F::DOffset, 0);
        case 0xC:
            if (reg != 0) return {};
            return withoutRegister(indirect ? F::IndirectPcOffset8 : F::PcOffset8, 1);
        case 0xD:
            if (reg != 0) return {};
            return withoutRegister(indirect ? F::IndirectPcOffset16 : F::PcOffset16, 2);
        case 0xF:
            if (pb != 0x9F) return {};
            return withoutRegister(F::ExtendedIndirect, 2);
        default: return {};
    }
}

constexpr std::array<PostbyteForm, 256> kPostbyteForms = [] {
    std::array<PostbyteForm, 256> t{};
    for (int pb = 0; pb < 256; ++pb) t[pb] = classifyPostbyte(uint8_t(pb));
    return t;
}();

inline uint16_t& indexRegister(Cpu& cpu, uint8_t postbyte) {
    static constexpr uint16_t Cpu::*kRegisters[4] = {&Cpu::X, &Cpu::Y, &Cpu::U, &Cpu::S};
    return cpu.*kRegisters[(postbyte >> 5) & 3];
}

inline uint16_t signExtend5(uint8_t v) { return uint16_t((v & 0x10) ? (v | 0xFFE0) : (v & 0x0F)); }
inline uint16_t signExtend8(uint8_t v) { return uint16_t(int16_t(int8_t(v))); }

// Indexed address. Auto-increment and auto-decrement update the register here, before the operation
// runs, so an operation on the same register sees the updated value. The forms with an offset or an
// address after the postbyte ask operandOf(n) for those n (1 or 2) bytes as one word when they need
// them; PC-relative forms count from PC as it is once the operand has been taken.
template <class OperandOf>
[[gnu::always_inline]] inline uint16_t indexedAddressFrom(Cpu& cpu, uint8_t pb, uint8_t offset5,
                                                          OperandOf&& operandOf) {
    uint16_t& r = indexRegister(cpu, pb);
    if (!(pb & 0x80)) return uint16_t(r + signExtend5(offset5));
    uint16_t a = 0;
    switch (pb & 0x0F) {
        case 0x0:
            a = r;
            r = uint16_t(r + 1);
            break;
        case 0x1:
            a = r;
            r = uint16_t(r + 2);
            break;
        case 0x2: a = r = uint16_t(r - 1); break;
        case 0x3: a = r = uint16_t(r - 2); break;
        case 0x4: a = r; break;
        case 0x5: a = uint16_t(r + signExtend8(cpu.B)); break;
        case 0x6: a = uint16_t(r + signExtend8(cpu.A)); break;
        case 0x8: a = uint16_t(r + signExtend8(uint8_t(operandOf(1)))); break;
        case 0x9: a = uint16_t(r + operandOf(2)); break;
        case 0xB: a = uint16_t(r + getD(cpu)); break;
        case 0xC: {
            const uint16_t offset = signExtend8(uint8_t(operandOf(1)));
            a = uint16_t(cpu.PC + offset);
            break;
        }
        case 0xD: {
            const uint16_t offset = operandOf(2);
            a = uint16_t(cpu.PC + offset);
            break;
        }
        default: a = operandOf(2); break;  // 0x9F, extended indirect
    }
    if (pb & 0x10) a = read16(cpu, a);
    return a;
}

// The addressing step of every direct, extended and indexed operand: returns the effective address
// and leaves it in EA. Direct takes one operand byte from operandOf, extended two.
template <class OperandOf>
[[gnu::always_inline]] inline uint16_t formEffectiveAddressFrom(Cpu& cpu, AddressMode mode, uint8_t postbyte,
                                                                uint8_t offset5, OperandOf&& operandOf) {
    uint16_t ea = 0;
    switch (mode) {
        case AddressMode::Direct: ea = uint16_t(cpu.DP << 8 | (operandOf(1) & 0xFF)); break;
        case AddressMode::Extended: ea = operandOf(2); break;
        default: ea = indexedAddressFrom(cpu, postbyte, offset5, operandOf); break;
    }
    cpu.EA = ea;
    return ea;
}

// The same with the operand bytes already fetched, as one word.
[[gnu::always_inline]] inline uint16_t formEffectiveAddress(Cpu& cpu, AddressMode mode, uint8_t postbyte,
                                                            uint8_t offset5, uint16_t operand) {
    return formEffectiveAddressFrom(cpu, mode, postbyte, offset5, [operand](int) { return operand; });
}

}  // namespace ferrox
