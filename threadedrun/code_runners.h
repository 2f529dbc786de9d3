// How one code runs once its first byte is known, shared by both ways of running at full speed: the
// threaded run (threaded_functions.h) and the switched run of the browser build (switched_run.cpp).
// Each fetches its postbyte and operand with lengths known at compile time and runs the row's
// operation inlined. Only threadedrun/ includes this.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/code_map.h"
#include "core/operation.h"

namespace ferrox::threaded {

// The two passes one after the other, from `start`: the way every code goes that no function of the
// threaded run takes.
uint16_t decodeAndExecute(Cpu& cpu, uint16_t start);

// The operand word, fetched before the operation runs. One type for every runner, so that the runners
// of one row share one instance of its operation where the compiler does not inline it.
struct FetchedOperand {
    uint16_t operand;
    uint16_t operator()(int) const { return operand; }
};

// Whether an EXG or TFR at `start` names no register pair the processor exchanges: such a code goes the
// two-pass way, which reports it. (An indexed code's postbyte picks its function from a table whose
// refused entries go that way too.)
template <std::size_t R, AddressMode M>
[[gnu::always_inline]] inline bool postbyteRefused(const Cpu& cpu, uint16_t start) {
    constexpr const Instruction& in = kInstructions[R];
    if constexpr (in.semantics.kind == Kind::RegisterPair) {
        constexpr uint16_t opcode = opcodeIn(in, M);
        return !kRegisterPairs[cpu.memory.bytes[uint16_t(start + (opcode > 0xFF ? 2 : 1))]];
    } else {
        return false;
    }
}

// The two passes for a code at `start` whose description is kept outside the Cpu.
[[gnu::always_inline]] inline uint16_t decodeAndExecute(Cpu& cpu, uint16_t start, uint16_t& description) {
    cpu.description = description;
    const uint16_t next = decodeAndExecute(cpu, start);
    description = cpu.description;
    return next;
}

// Row R in mode M, which is not indexed, from its first code byte at `start` (which is PC): fetches the
// postbyte and operand in one pass, with lengths known at compile time, runs the operation and returns
// the new PC, which is in cpu.PC only when the operation put it there.
template <std::size_t R, AddressMode M>
FERROX_INLINED uint16_t run(Cpu& cpu, uint16_t start, uint16_t& description) {
    static_assert(M != AddressMode::Indexed, "indexed codes run by the form of their postbyte");
    constexpr const Instruction& in = kInstructions[R];
    constexpr uint16_t opcode = opcodeIn(in, M);
    constexpr Kind kind = in.semantics.kind;
    // Most operations never read or move PC: the next PC is known without reading it back (a read that,
    // after a store to memory, could not be taken from a register), and it need not be stored before
    // the operation. The caller stores it. Branches move the runner's copy of PC, which is not stored
    // either.
    constexpr bool keepsPC = !readsOrMovesPC(in.semantics);
    const auto& bytes = cpu.memory.bytes;
    uint16_t pc = uint16_t(start + (opcode > 0xFF ? 2 : 1));
    uint8_t postbyte = 0;
    if constexpr (kind == Kind::RegisterPair || kind == Kind::RegisterList) {
        postbyte = bytes[pc];
        pc = uint16_t(pc + 1);
    }
    constexpr int length = operandSize(in, M);
    uint16_t operand = 0;
    if constexpr (length == 1) {
        operand = bytes[pc];
    } else if constexpr (length == 2) {
        operand = uint16_t(bytes[pc] << 8 | bytes[uint16_t(pc + 1)]);
    }
    pc = uint16_t(pc + length);
    if constexpr (!keepsPC) cpu.PC = pc;
    perform<R, M>(cpu, pc, description, postbyte, 0, FetchedOperand{operand});
    if constexpr (keepsPC) return pc;
    return cpu.PC;
}

// Row R in indexed mode with a postbyte of the form of `Postbyte`: the postbyte at `start` may differ
// from it only in a 5-bit offset. With the form known at compile time the index register, the
// description and the operand length are constants, and PC is stored only for a form that counts from it
// or an operation that reads it.
template <std::size_t R, uint8_t Postbyte>
FERROX_INLINED uint16_t runIndexedForm(Cpu& cpu, uint16_t start, uint16_t& description) {
    constexpr const Instruction& in = kInstructions[R];
    constexpr uint16_t opcode = opcodeIn(in, AddressMode::Indexed);
    constexpr PostbyteForm form = kPostbyteForms[Postbyte];
    constexpr bool countsFromPC =
        form.form == IndexedForm::PcOffset8 || form.form == IndexedForm::PcOffset16 ||
        form.form == IndexedForm::IndirectPcOffset8 || form.form == IndexedForm::IndirectPcOffset16;
    constexpr bool keepsPC = !readsOrMovesPC(in.semantics);
    const auto& bytes = cpu.memory.bytes;
    const uint16_t at = uint16_t(start + (opcode > 0xFF ? 2 : 1));
    const uint8_t offset5 = (Postbyte & 0x80) ? 0 : bytes[at] & 0x1F;
    uint16_t operand = 0;
    if constexpr (form.operandLength == 1) {
        operand = bytes[uint16_t(at + 1)];
    } else if constexpr (form.operandLength == 2) {
        operand = uint16_t(bytes[uint16_t(at + 1)] << 8 | bytes[uint16_t(at + 2)]);
    }
    uint16_t pc = uint16_t(at + 1 + form.operandLength);
    if constexpr (countsFromPC || !keepsPC) cpu.PC = pc;
    perform<R, AddressMode::Indexed>(cpu, pc, description, Postbyte, offset5, FetchedOperand{operand});
    if constexpr (keepsPC) return pc;
    return cpu.PC;
}

// Whether a code is indexed: its postbyte picks the form of its operand's address.
constexpr bool isIndexedCode(const CodeEntry& e) { return e.row >= 0 && e.mode == AddressMode::Indexed; }

// The code Op of page Page from its first byte at `start` (which is PC): whether it goes the two-pass way
// (no row runs it, or its postbyte is refused), and its row's runner.
template <int Page, int Op>
[[gnu::always_inline]] inline bool goesTwoPass(const Cpu& cpu, uint16_t start) {
    constexpr CodeEntry e = kCodeMap[Page][Op];
    if constexpr (e.row >= 0)
        return postbyteRefused<std::size_t(e.row), e.mode>(cpu, start);
    else
        return true;
}
template <int Page, int Op>
[[gnu::always_inline]] inline uint16_t runCode(Cpu& cpu, uint16_t start, uint16_t& description) {
    constexpr CodeEntry e = kCodeMap[Page][Op];
    if constexpr (e.row >= 0)
        return run<std::size_t(e.row), e.mode>(cpu, start, description);
    else
        return decodeAndExecute(cpu, start, description);
}

}  // namespace ferrox::threaded
