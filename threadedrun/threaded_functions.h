// The functions of the threaded run, shared by the files it is compiled in: threaded_run.cpp holds
// the function of every code that is not indexed, the tables and the entry points; each
// threaded_indexed_part*.cpp holds the functions of a part of the indexed codes, one per form of
// postbyte, so that the two cores of a build compile them side by side. Only threadedrun/ includes this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/code_map.h"
#include "core/operation.h"
#include "threadedrun/threaded_run.h"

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

// Threaded code: each code of each page has a function of its own, which runs its instruction and then
// itself jumps to the function of the next code (a tail call: no call, no return and no loop between two
// instructions). Each of those jumps sits in its own place, where the branch predictor learns what
// usually follows that code; PC, the count and the last description stay in registers from one
// instruction to the next, and the description reaches the Cpu only where the run stops.
using Threaded = uint64_t (*)(Cpu& cpu, uint32_t pc, uint64_t left, const StopMap& stopBefore,
                              uint32_t description);
using ThreadedPage = std::array<Threaded, 256>;

// Clang guarantees the tail calls; GCC makes them when it optimises fully (see kMostPerPart). Where the
// tail call is forced, `next` takes PC as the threaded functions do, as the signatures must then agree;
// GCC gets the 16-bit value, which it widens only as it jumps (fewer instructions).
#if defined(__clang__)
#define FERROX_TAIL_CALL [[clang::musttail]]
using NextPC = uint32_t;
#else
#define FERROX_TAIL_CALL
using NextPC = uint16_t;
#endif

// The function of every code of every page (threaded_run.cpp).
extern const std::array<ThreadedPage, kPages> kThreaded;

uint64_t twoPass(Cpu& cpu, uint32_t pc, uint64_t left, const StopMap& stopBefore, uint32_t description);

// The next instruction, unless the count is used up or its address is marked.
[[gnu::always_inline]] inline uint64_t next(Cpu& cpu, NextPC pc, uint64_t left, const StopMap& stopBefore,
                                            uint32_t description) {
    if (left == 0 || stopBefore[pc]) [[unlikely]] {
        cpu.PC = uint16_t(pc);
        cpu.description = uint16_t(description);
        return left;
    }
    FERROX_TAIL_CALL return kThreaded[0][cpu.memory.bytes[pc]](cpu, pc, left - 1, stopBefore, description);
}

// An indexed code has a function for each form of postbyte (the 81 forms that have description texts of
// their own), reached through a table of the 256 postbytes; a postbyte that names no form goes the
// two-pass way, which reports it.
struct IndexedCode {
    int page = 0;
    int op = 0;
};
constexpr bool isIndexedCode(const CodeEntry& e) { return e.row >= 0 && e.mode == AddressMode::Indexed; }
constexpr int kIndexedCodeCount = [] {
    int n = 0;
    for (const auto& page : kCodeMap)
        for (const CodeEntry& e : page) n += isIndexedCode(e);
    return n;
}();
constexpr auto kIndexedCodes = [] {
    std::array<IndexedCode, kIndexedCodeCount> codes{};
    int n = 0;
    for (int page = 0; page < kPages; ++page)
        for (int op = 0; op < 256; ++op)
            if (isIndexedCode(kCodeMap[page][op])) codes[n++] = {page, op};
    return codes;
}();
constexpr auto kIndexedSlot = [] {
    std::array<std::array<uint8_t, 256>, kPages> slots{};
    for (int n = 0; n < kIndexedCodeCount; ++n)
        slots[kIndexedCodes[n].page][kIndexedCodes[n].op] = uint8_t(n);
    return slots;
}();

// The lowest postbyte of each form; the others of a form differ from it only in a 5-bit offset.
constexpr auto kFormPostbyte = [] {
    std::array<uint8_t, kIndexedTexts> first{};
    for (int pb = 255; pb >= 0; --pb)
        if (kPostbyteForms[pb].accepted) first[kPostbyteForms[pb].textIndex] = uint8_t(pb);
    return first;
}();

// The indexed codes in kIndexedParts parts of at most kCodesPerPart codes, each part with its table of the
// 256 postbytes of each of its codes, defined in threaded_indexed_part<P>.cpp.
constexpr int kIndexedParts = 3;
constexpr int kCodesPerPart = (kIndexedCodeCount + kIndexedParts - 1) / kIndexedParts;
using IndexedPart = std::array<ThreadedPage, kCodesPerPart>;
extern const IndexedPart kIndexedPart0, kIndexedPart1, kIndexedPart2;
static_assert(kIndexedParts == 3, "one table above for each part");

template <int Part>
constexpr const IndexedPart& indexedPart() {
    if constexpr (Part == 0)
        return kIndexedPart0;
    else if constexpr (Part == 1)
        return kIndexedPart1;
    else
        return kIndexedPart2;
}

// An indexed code whose postbyte has the form numbered Form. Flattened, like the function of any other code.
template <int Page, int Op, int Form>
FERROX_FLATTENED uint64_t threadedIndexed(Cpu& cpu, uint32_t pc32, uint64_t left, const StopMap& stopBefore,
                                          uint32_t description) {
    if (pc32 > 0xFFFF) __builtin_unreachable();
    constexpr CodeEntry e = kCodeMap[Page][Op];
    uint16_t text = uint16_t(description);
    const uint16_t pc = runIndexedForm<std::size_t(e.row), kFormPostbyte[Form]>(cpu, uint16_t(pc32), text);
    FERROX_TAIL_CALL return next(cpu, pc, left, stopBefore, text);
}

// Part `Part` of the indexed codes, each with its table of the 256 postbytes: a postbyte that names no
// form goes the two-pass way, which reports it. Building a part's tables makes its functions, in the file
// that builds them.
template <int Page, int Op, std::size_t... Form>
constexpr ThreadedPage indexedTable(std::index_sequence<Form...>) {
    constexpr Threaded byForm[] = {&threadedIndexed<Page, Op, int(Form)>...};
    ThreadedPage t{};
    for (int pb = 0; pb < 256; ++pb)
        t[pb] = kPostbyteForms[pb].accepted ? byForm[kPostbyteForms[pb].textIndex] : &twoPass;
    return t;
}
template <int Slot>
constexpr ThreadedPage slotTable() {
    if constexpr (Slot < kIndexedCodeCount)
        return indexedTable<kIndexedCodes[Slot].page, kIndexedCodes[Slot].op>(
            std::make_index_sequence<kIndexedTexts>{});
    else
        return {};  // the last part may be shorter
}
template <int Part, std::size_t... K>
constexpr IndexedPart indexedPartTables(std::index_sequence<K...>) {
    return {slotTable<Part * kCodesPerPart + int(K)>()...};
}
template <int Part>
constexpr IndexedPart makeIndexedPart() {
    return indexedPartTables<Part>(std::make_index_sequence<kCodesPerPart>{});
}

}  // namespace ferrox::threaded
