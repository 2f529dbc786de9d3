// The switched run: the entry points of threaded_run.h for the browser build. WebAssembly has no jump to
// an address: an indirect tail call goes through a table and a signature check, and in a browser the
// threaded run's jump from one code to the next cost four times what it does natively. A branch table
// is cheap there, so here each page of codes is one switch whose cases are the runners the threaded
// run's functions are made of, in one loop. The native programs use the threaded run; both are tested
// against the two passes.
#include <cstdint>

#include "threadedrun/code_runners.h"
#include "threadedrun/threaded_run.h"

namespace ferrox {
namespace {

using threaded::decodeAndExecute;

// An indexed code of row R whose postbyte is read as it runs: for the forms that are not common enough to
// have a case of their own below.
template <std::size_t R>
FERROX_INLINED uint16_t runAnyIndexedForm(Cpu& cpu, uint16_t start, uint16_t& description) {
    constexpr uint16_t opcode = opcodeIn(kInstructions[R], AddressMode::Indexed);
    constexpr bool keepsPC = !readsOrMovesPC(kInstructions[R].semantics);
    const auto& bytes = cpu.memory.bytes;
    const uint16_t at = uint16_t(start + (opcode > 0xFF ? 2 : 1));
    const uint8_t postbyte = bytes[at];
    const PostbyteForm form = kPostbyteForms[postbyte];
    if (!form.accepted) [[unlikely]]
        return decodeAndExecute(cpu, start, description);
    const uint16_t word = uint16_t(bytes[uint16_t(at + 1)] << 8 | bytes[uint16_t(at + 2)]);
    const uint16_t operand = form.operandLength == 2 ? word : word >> 8;
    uint16_t pc = uint16_t(at + 1 + form.operandLength);
    cpu.PC = pc;  // the forms that count from PC read it
    perform<R, AddressMode::Indexed>(cpu, pc, description, postbyte, postbyte & 0x1F,
                                     threaded::FetchedOperand{operand});
    if constexpr (keepsPC) return pc;
    return cpu.PC;
}

// An indexed code of row R. The forms most programs use (a 5-bit offset, no offset, ,R+ and ,R++, an 8-bit
// offset, D,R) each have a case per index register, run with the form known at compile time as the
// threaded run runs every form; the others share one case. More cases grow the one function the browser
// compiles, and ran slower: with a case for each form that reads no pointer, the mix lost 3%.
template <std::size_t R>
FERROX_INLINED uint16_t runIndexed(Cpu& cpu, uint16_t start, uint16_t& description) {
    constexpr uint16_t opcode = opcodeIn(kInstructions[R], AddressMode::Indexed);
    const uint8_t postbyte = cpu.memory.bytes[uint16_t(start + (opcode > 0xFF ? 2 : 1))];
#define FERROX_ON_EACH_REGISTER(form)                                                           \
    case form: return threaded::runIndexedForm<R, form>(cpu, start, description);               \
    case form + 0x20: return threaded::runIndexedForm<R, form + 0x20>(cpu, start, description); \
    case form + 0x40: return threaded::runIndexedForm<R, form + 0x40>(cpu, start, description); \
    case form + 0x60: return threaded::runIndexedForm<R, form + 0x60>(cpu, start, description);
    // A 5-bit offset is in the postbyte: those postbytes differ from the form's first in the offset only.
    switch (postbyte & 0x80 ? postbyte : postbyte & 0xE0) {
        FERROX_ON_EACH_REGISTER(0x00)  // n,R with n in 5 bits
        FERROX_ON_EACH_REGISTER(0x84)  // ,R
        FERROX_ON_EACH_REGISTER(0x80)  // ,R+
        FERROX_ON_EACH_REGISTER(0x81)  // ,R++
        FERROX_ON_EACH_REGISTER(0x88)  // n,R with n in 8 bits
        FERROX_ON_EACH_REGISTER(0x8B)  // D,R
        default: return runAnyIndexedForm<R>(cpu, start, description);
    }
#undef FERROX_ON_EACH_REGISTER
}

template <int Page>
FERROX_INLINED uint16_t runOnPage(Cpu& cpu, uint16_t start, uint8_t op, uint16_t& description);

// The code Op of page Page at `start`; returns the next PC.
template <int Page, int Op>
FERROX_INLINED uint16_t runCode(Cpu& cpu, uint16_t start, uint16_t& description) {
    constexpr CodeEntry e = kCodeMap[Page][Op];
    if constexpr (Page == 0 && (Op == 0x10 || Op == 0x11)) {
        return runOnPage<Op - 0x0F>(cpu, start, cpu.memory.bytes[uint16_t(start + 1)], description);
    } else if constexpr (threaded::isIndexedCode(e)) {
        return runIndexed<std::size_t(e.row)>(cpu, start, description);
    } else {
        if (threaded::goesTwoPass<Page, Op>(cpu, start)) [[unlikely]]
            return decodeAndExecute(cpu, start, description);
        return threaded::runCode<Page, Op>(cpu, start, description);
    }
}

// The switch on the code byte `op` of page Page: a case for each of the 256 codes.
template <int Page>
FERROX_INLINED uint16_t runOnPage(Cpu& cpu, uint16_t start, uint8_t op, uint16_t& description) {
    // clang-format off
#define FERROX_CASE(code) \
    case code: return runCode<Page, code>(cpu, start, description);
#define FERROX_CASES16(high) \
    FERROX_CASE(16 * high + 0x0) FERROX_CASE(16 * high + 0x1) FERROX_CASE(16 * high + 0x2) \
    FERROX_CASE(16 * high + 0x3) FERROX_CASE(16 * high + 0x4) FERROX_CASE(16 * high + 0x5) \
    FERROX_CASE(16 * high + 0x6) FERROX_CASE(16 * high + 0x7) FERROX_CASE(16 * high + 0x8) \
    FERROX_CASE(16 * high + 0x9) FERROX_CASE(16 * high + 0xA) FERROX_CASE(16 * high + 0xB) \
    FERROX_CASE(16 * high + 0xC) FERROX_CASE(16 * high + 0xD) FERROX_CASE(16 * high + 0xE) \
    FERROX_CASE(16 * high + 0xF)
    switch (op) {
        FERROX_CASES16(0x0) FERROX_CASES16(0x1) FERROX_CASES16(0x2) FERROX_CASES16(0x3)
        FERROX_CASES16(0x4) FERROX_CASES16(0x5) FERROX_CASES16(0x6) FERROX_CASES16(0x7)
        FERROX_CASES16(0x8) FERROX_CASES16(0x9) FERROX_CASES16(0xA) FERROX_CASES16(0xB)
        FERROX_CASES16(0xC) FERROX_CASES16(0xD) FERROX_CASES16(0xE) FERROX_CASES16(0xF)
    }
    // clang-format on
#undef FERROX_CASES16
#undef FERROX_CASE
    __builtin_unreachable();
}

// Nothing marked: the unlogged step runs the instruction wherever it is.
constexpr StopMap kNoStops{};

}  // namespace

// The description goes straight to the Cpu: the browser would keep a copy in memory anyway.
uint64_t runUntilStop(Cpu& cpu, uint64_t limit, const StopMap& stopBefore) {
    uint16_t pc = cpu.PC;
    uint16_t from = cpu.lastInstruction;
    uint64_t left = limit;
    while (left != 0 && !stopBefore[pc]) {
        from = pc;
        pc = runOnPage<0>(cpu, pc, cpu.memory.bytes[pc], cpu.description);
        --left;
    }
    cpu.PC = pc;
    cpu.lastInstruction = from;
    return limit - left;
}

uint16_t executeInstruction(Cpu& cpu, uint16_t pc) {
    cpu.PC = pc;
    runUntilStop(cpu, 1, kNoStops);
    return cpu.PC;
}

}  // namespace ferrox
