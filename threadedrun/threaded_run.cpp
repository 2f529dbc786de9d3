#include "threadedrun/threaded_run.h"

#include <algorithm>
#include <utility>

#include "threadedrun/threaded_functions.h"

namespace ferrox::threaded {

// A code that goes the two-pass way, out of line: the threaded functions then only jump here, and need
// no stack frame of their own for the call.
[[gnu::noinline]] uint64_t twoPass(Cpu& cpu, uint32_t pc, uint64_t left, const StopMap& stopBefore,
                                   uint32_t description) {
    uint16_t text = uint16_t(description);
    const uint16_t after = decodeAndExecute(cpu, uint16_t(pc), text);
    noteLastIfStopping(cpu, after, left, stopBefore, pc);
    FERROX_TAIL_CALL return next(cpu, after, left, stopBefore, text);
}

namespace {

// Flattened: the row's runner and its operation are inlined into the function of the code. PC comes as
// a wider word, always below 0x10000, which spares zero extensions that a 16-bit argument costs.
template <int Page, int Op>
FERROX_FLATTENED uint64_t threaded(Cpu& cpu, uint32_t pc32, uint64_t left, const StopMap& stopBefore,
                                   uint32_t description) {
    if (pc32 > 0xFFFF) __builtin_unreachable();
    uint16_t pc = uint16_t(pc32);
    if constexpr (Page == 0 && (Op == 0x10 || Op == 0x11)) {
        FERROX_TAIL_CALL return kThreaded[Op - 0x0F][cpu.memory.bytes[uint16_t(pc + 1)]](
            cpu, pc, left, stopBefore, description);
    } else if constexpr (isIndexedCode(kCodeMap[Page][Op])) {
        const uint8_t postbyte = cpu.memory.bytes[uint16_t(pc + (Page == 0 ? 1 : 2))];
        constexpr int slot = kIndexedSlot[Page][Op];
        FERROX_TAIL_CALL return indexedPart<slot / kCodesPerPart>()[slot % kCodesPerPart][postbyte](
            cpu, pc, left, stopBefore, description);
    } else {
        if (goesTwoPass<Page, Op>(cpu, pc)) [[unlikely]] {
            FERROX_TAIL_CALL return twoPass(cpu, pc, left, stopBefore, description);
        }
        uint16_t text = uint16_t(description);
        pc = runCode<Page, Op>(cpu, pc, text);
        noteLastIfStopping(cpu, pc, left, stopBefore, pc32);
        FERROX_TAIL_CALL return next(cpu, pc, left, stopBefore, text);
    }
}

template <int Page, std::size_t... Op>
constexpr ThreadedPage threadedPage(std::index_sequence<Op...>) {
    return {&threaded<Page, int(Op)>...};
}

}  // namespace

constexpr std::array<ThreadedPage, kPages> kThreaded = {threadedPage<0>(std::make_index_sequence<256>{}),
                                                        threadedPage<1>(std::make_index_sequence<256>{}),
                                                        threadedPage<2>(std::make_index_sequence<256>{})};

}  // namespace ferrox::threaded

namespace ferrox {
namespace {

using threaded::next;

// Where GCC does not optimise it makes real calls, one frame per instruction; where it optimises less
// than it does for ferrox, too. A run is made of parts short enough for any stack.
constexpr uint64_t kMostPerPart = 4096;

// Nothing marked: the unlogged step runs the instruction wherever it is.
constexpr StopMap kNoStops{};

}  // namespace

uint64_t runUntilStop(Cpu& cpu, uint64_t limit, const StopMap& stopBefore) {
    uint64_t ran = 0;
    for (;;) {
        const uint64_t part = std::min(limit - ran, kMostPerPart);
        const uint64_t left = next(cpu, cpu.PC, part, stopBefore, cpu.description);
        ran += part - left;
        if (left != 0 || ran == limit) return ran;
    }
}

uint16_t executeInstruction(Cpu& cpu, uint16_t pc) {
    cpu.PC = pc;
    runUntilStop(cpu, 1, kNoStops);
    return cpu.PC;
}

}  // namespace ferrox
