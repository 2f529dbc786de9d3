// The functions of the threaded run, shared by the files it is compiled in: threaded_run.cpp holds
// the function of every code that is not indexed, the tables and the entry points; each
// threaded_indexed_part*.cpp holds the functions of a part of the indexed codes, one per form of
// postbyte, so that the two cores of a build compile them side by side. Only threadedrun/ includes this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/code_map.h"
#include "threadedrun/code_runners.h"
#include "threadedrun/threaded_run.h"

namespace ferrox::threaded {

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

// Where the run stops after this instruction, the Cpu notes where the instruction started (`from`).
// Kept out of `next`, whose signature must match the threaded functions' for the forced tail call; the
// compiler joins its test with the one in `next`.
[[gnu::always_inline]] inline void noteLastIfStopping(Cpu& cpu, NextPC pc, uint64_t left,
                                                      const StopMap& stopBefore, uint32_t from) {
    if (left == 0 || stopBefore[pc]) [[unlikely]]
        cpu.lastInstruction = uint16_t(from);
}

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
    noteLastIfStopping(cpu, pc, left, stopBefore, pc32);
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
