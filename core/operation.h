// One operation of the instruction table, once its bytes have been fetched: the one body that both
// the two-pass decode and execute and the threaded run are made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/addressing.h"
#include "core/cpu.h"
#include "core/descriptions.h"
#include "core/instruction_table.h"

namespace ferrox {

// Forced inlining and flattening make each function of the threaded run straight-line code when the compiler
// optimises. Without optimisation (the sanitizer and fuzz builds) they would copy every operation whole
// into each of the several thousand functions, to no gain, so there the operations stay calls.
#if defined(__OPTIMIZE__)
#define FERROX_INLINED [[gnu::always_inline]] inline
#define FERROX_FLATTENED [[gnu::flatten]]
#else
#define FERROX_INLINED inline
#define FERROX_FLATTENED
#endif

// The row's function, called as the function it is rather than through a pointer, so that the inliner
// treats it like any other call.
template <auto F, class... Arguments>
[[gnu::always_inline]] inline auto call(Arguments&&... arguments) {
    return F(std::forward<Arguments>(arguments)...);
}

// One operation: row R of the instruction table in mode M, once its bytes have been fetched. Everything
// about the row is known at compile time, so each instance is straight-line code around the row's
// operation. Both the two-pass decode and execute and the threaded run go through it. The
// operand word comes from operandOf(n), n its length in bytes. A branch moves `pc`, which is PC past the
// branch: cpu.PC, or the runner's own copy. The description text goes to `description`: cpu.description,
// or a copy that the threaded run keeps in a register and stores only where it stops.
template <std::size_t R, AddressMode M, class OperandOf>
FERROX_INLINED void perform(Cpu& cpu, uint16_t& pc, uint16_t& description, uint8_t postbyte, uint8_t offset5,
                            OperandOf&& operandOf) {
    constexpr Semantics s = kInstructions[R].semantics;
    constexpr uint16_t text = kTextBase[R][modeIndex(M)];
    if constexpr (M == AddressMode::Indexed)
        description = uint16_t(text + kPostbyteForms[postbyte].textIndex);
    else
        description = text;

    // Inlined even where the runner is large (an indexed form behind a page prefix), as a call here costs
    // more than the addressing step itself.
    auto effectiveAddress = [&]() __attribute__((always_inline)) {
        return formEffectiveAddressFrom(cpu, M, postbyte, offset5, operandOf);
    };
    constexpr bool immediate = M == AddressMode::Immediate;

    if constexpr (s.kind == Kind::ReadByte) {
        call<s.readByte>(cpu, immediate ? uint8_t(operandOf(1)) : read8(cpu, effectiveAddress()));
    } else if constexpr (s.kind == Kind::ReadWord) {
        call<s.readWord>(cpu, immediate ? operandOf(2) : read16(cpu, effectiveAddress()));
    } else if constexpr (s.kind == Kind::WriteByte) {
        const uint16_t ea = effectiveAddress();
        write8(cpu, ea, call<s.writeByte>(cpu));
    } else if constexpr (s.kind == Kind::WriteWord) {
        const uint16_t ea = effectiveAddress();
        write16(cpu, ea, call<s.writeWord>(cpu));
    } else if constexpr (s.kind == Kind::ModifyByte) {
        const uint16_t ea = effectiveAddress();
        write8(cpu, ea, call<s.modifyByte>(cpu, read8(cpu, ea)));
    } else if constexpr (s.kind == Kind::Address) {
        call<s.address>(cpu, effectiveAddress());
    } else if constexpr (s.kind == Kind::Inherent) {
        call<s.inherent>(cpu);
    } else if constexpr (s.kind == Kind::ShortBranch || s.kind == Kind::LongBranch) {
        const uint16_t offset =
            s.kind == Kind::ShortBranch ? signExtend8(uint8_t(operandOf(1))) : operandOf(2);
        if constexpr (s.flow == Flow::Call)
            branchToSubroutine(cpu, pc, offset);
        else if (call<s.condition>(cpu))
            branchBy(pc, offset);
    } else {
        call<s.postbyte>(cpu, postbyte);
    }
}

}  // namespace ferrox
