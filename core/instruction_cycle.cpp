#include "core/instruction_cycle.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <utility>

#include "core/addressing.h"
#include "core/descriptions.h"
#include "core/instruction_table.h"

namespace ferrox {

using Handler = void (*)(Cpu&, const DecodedInstruction&, uint8_t offset5);

enum class PostbyteUse : uint8_t { None, Indexed, RegisterPair, RegisterList };

struct DispatchEntry {
    Handler handler = nullptr;   // null: the code is not accepted
    uint8_t operandLength = 0;   // for indexed codes the postbyte decides instead
    bool takesPostbyte = false;  // a postbyte follows the opcode, accepted or not
    PostbyteUse postbyte = PostbyteUse::None;
};

namespace {

using Entry = DispatchEntry;
using DispatchTable = std::array<std::array<Entry, 256>, 3>;  // pages 1, 2 (0x10) and 3 (0x11)

// Forced inlining and flattening make each threaded function below straight-line code when the compiler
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
// operation. Both the two-pass decode and execute and the one-pass runner below go through it. The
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
        if constexpr (s.subroutine)
            branchToSubroutine(cpu, pc, offset);
        else if (call<s.condition>(cpu))
            branchBy(pc, offset);
    } else {
        call<s.postbyte>(cpu, postbyte);
    }
}

template <std::size_t R, AddressMode M>
void execute(Cpu& cpu, const DecodedInstruction& d, uint8_t offset5) {
    perform<R, M>(cpu, cpu.PC, cpu.description, d.postbyte, offset5, [&d](int) { return d.operand; });
}

// The two passes one after the other, from `start`: the way every code that the runners below do not
// take goes.
[[gnu::noinline]] uint16_t decodeAndExecute(Cpu& cpu, uint16_t start) {
    cpu.PC = start;
    dec_exec(cpu, decodeInstruction(cpu));
    return cpu.PC;
}

constexpr auto kRegisterPairs = [] {
    std::array<bool, 256> t{};
    for (int pb = 0; pb < 256; ++pb) t[pb] = isRegisterPair(uint8_t(pb));
    return t;
}();

// The operand word, fetched before the operation runs. One type for every runner, so that the runners
// of one row share one instance of its operation where the compiler does not inline it.
struct FetchedOperand {
    uint16_t operand;
    uint16_t operator()(int) const { return operand; }
};

// Whether the postbyte after row R's opcode in mode M, first code byte at `start`, names no form or
// register pair: such a code goes the two-pass way, which reports it.
template <std::size_t R, AddressMode M>
[[gnu::always_inline]] inline bool postbyteRefused(const Cpu& cpu, uint16_t start) {
    constexpr const Instruction& in = kInstructions[R];
    constexpr uint16_t opcode = opcodeIn(in, M);
    const uint8_t postbyte = cpu.memory.bytes[uint16_t(start + (opcode > 0xFF ? 2 : 1))];
    if constexpr (M == AddressMode::Indexed)
        return (postbyte & 0x80) && !kPostbyteForms[postbyte].accepted;
    else if constexpr (in.semantics.kind == Kind::RegisterPair)
        return !kRegisterPairs[postbyte];
    else
        return false;
}

// The two passes for a code at `start` whose description is kept outside the Cpu.
[[gnu::always_inline]] inline uint16_t decodeAndExecute(Cpu& cpu, uint16_t start, uint16_t& description) {
    cpu.description = description;
    const uint16_t next = decodeAndExecute(cpu, start);
    description = cpu.description;
    return next;
}

// Row R in mode M from its first code byte at `start` (which is PC): fetches the postbyte and operand in
// one pass, with lengths known at compile time where the mode fixes them, runs the operation and returns
// the new PC, which is in cpu.PC only when the operation put it there.
template <std::size_t R, AddressMode M>
FERROX_INLINED uint16_t run(Cpu& cpu, uint16_t start, uint16_t& description) {
    constexpr const Instruction& in = kInstructions[R];
    constexpr uint16_t opcode = opcodeIn(in, M);
    constexpr Kind kind = in.semantics.kind;
    if (postbyteRefused<R, M>(cpu, start)) return decodeAndExecute(cpu, start, description);
    // Most operations never read or move PC: the next PC is known without reading it back (a read that,
    // after a store to memory, could not be taken from a register), and outside the indexed forms, which
    // may count from PC, it need not be stored before the operation. The caller stores it. Branches move
    // the runner's copy of PC, which is not stored either.
    constexpr bool keepsPC = !readsOrMovesPC(in.semantics);
    const auto& bytes = cpu.memory.bytes;
    uint16_t pc = uint16_t(start + (opcode > 0xFF ? 2 : 1));
    uint8_t postbyte = 0;
    if constexpr (M == AddressMode::Indexed || kind == Kind::RegisterPair || kind == Kind::RegisterList) {
        postbyte = bytes[pc];
        pc = uint16_t(pc + 1);
    }
    if constexpr (M == AddressMode::Indexed) {
        // An indexed operand's offset or address is fetched by its form, as the address is formed.
        cpu.PC = pc;
        perform<R, M>(
            cpu, cpu.PC, description, postbyte, postbyte & 0x1F, [&](int n) __attribute__((always_inline)) {
                const uint16_t operand =
                    n == 1 ? bytes[pc] : uint16_t(bytes[pc] << 8 | bytes[uint16_t(pc + 1)]);
                pc = uint16_t(pc + n);
                cpu.PC = pc;
                return operand;
            });
    } else {
        constexpr int length = operandSize(in, M);
        uint16_t operand = 0;
        if constexpr (length == 1) {
            operand = bytes[pc];
        } else if constexpr (length == 2) {
            operand = uint16_t(bytes[pc] << 8 | bytes[uint16_t(pc + 1)]);
        }
        pc = uint16_t(pc + length);
        if constexpr (!keepsPC) cpu.PC = pc;
        perform<R, M>(cpu, pc, description, postbyte, postbyte & 0x1F, FetchedOperand{operand});
    }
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

// The runner as executeInstruction calls it, with the description in the Cpu.
template <std::size_t R, AddressMode M>
uint16_t runStep(Cpu& cpu, uint16_t start) {
    return run<R, M>(cpu, start, cpu.description);
}

constexpr int pageOf(uint16_t opcode) { return opcode >> 8 == 0 ? 0 : (opcode >> 8) - 0x0F; }

using Runner = uint16_t (*)(Cpu&, uint16_t start);
using RunnerTable = std::array<std::array<Runner, 256>, 3>;  // pages as in DispatchTable

// Both tables are laid out from the instruction table in one pass, so they always agree.
struct Tables {
    DispatchTable dispatch{};
    RunnerTable runners{};
};

template <std::size_t R, AddressMode M>
constexpr void place(Tables& tables) {
    constexpr const Instruction& in = kInstructions[R];
    constexpr uint16_t opcode = opcodeIn(in, M);
    if constexpr (runs(in, opcode)) {
        Entry& e = tables.dispatch[pageOf(opcode)][opcode & 0xFF];
        e.handler = &execute<R, M>;
        e.operandLength = uint8_t(M == AddressMode::Indexed ? 0 : operandSize(in, M));
        if constexpr (M == AddressMode::Indexed) e.postbyte = PostbyteUse::Indexed;
        if constexpr (in.semantics.kind == Kind::RegisterPair) e.postbyte = PostbyteUse::RegisterPair;
        if constexpr (in.semantics.kind == Kind::RegisterList) e.postbyte = PostbyteUse::RegisterList;
        tables.runners[pageOf(opcode)][opcode & 0xFF] = &runStep<R, M>;
    }
}

template <std::size_t R>
constexpr void placeRow(Tables& tables) {
    place<R, AddressMode::Immediate>(tables);
    place<R, AddressMode::Direct>(tables);
    place<R, AddressMode::Indexed>(tables);
    place<R, AddressMode::Extended>(tables);
    place<R, AddressMode::Inherent>(tables);
    place<R, AddressMode::Relative>(tables);
    place<R, AddressMode::Register>(tables);
}

// A page prefix: the runner of the code byte that follows it, on that page.
template <int Page>
uint16_t runPage(Cpu& cpu, uint16_t start);

template <std::size_t... R>
constexpr Tables buildTables(std::index_sequence<R...>) {
    Tables tables{};
    for (auto& page : tables.dispatch)
        for (int op = 0; op < 256; ++op) page[op].takesPostbyte = hasPostbyte(uint32_t(op));
    for (auto& page : tables.runners) page.fill(&decodeAndExecute);
    (placeRow<R>(tables), ...);
    tables.runners[0][0x10] = &runPage<1>;
    tables.runners[0][0x11] = &runPage<2>;
    return tables;
}

constexpr Tables kTables = buildTables(std::make_index_sequence<kInstructionCount>{});
constexpr const DispatchTable& kDispatch = kTables.dispatch;
constexpr const RunnerTable& kRunners = kTables.runners;

template <int Page>
uint16_t runPage(Cpu& cpu, uint16_t start) {
    return kRunners[Page][cpu.memory.bytes[uint16_t(start + 1)]](cpu, start);
}

// Which row of the instruction table runs each code of each page, and in which mode: the same rows
// and the same test as the tables above, for the threaded run below.
struct Placement {
    int row = -1;  // -1: no row runs the code
    AddressMode mode = AddressMode::Inherent;
};
constexpr auto kPlacements = [] {
    std::array<std::array<Placement, 256>, 3> t{};
    for (std::size_t r = 0; r < kInstructionCount; ++r)
        for (AddressMode m : kAddressModes) {
            const uint16_t opcode = opcodeIn(kInstructions[r], m);
            if (runs(kInstructions[r], opcode)) t[pageOf(opcode)][opcode & 0xFF] = {int(r), m};
        }
    return t;
}();

// The code Op of page Page from its first byte at `start` (which is PC): whether it goes the two-pass way
// (no row runs it, or its postbyte is refused), and its row's runner.
template <int Page, int Op>
[[gnu::always_inline]] inline bool goesTwoPass(const Cpu& cpu, uint16_t start) {
    constexpr Placement p = kPlacements[Page][Op];
    if constexpr (p.row >= 0)
        return postbyteRefused<std::size_t(p.row), p.mode>(cpu, start);
    else
        return true;
}
template <int Page, int Op>
[[gnu::always_inline]] inline uint16_t runCode(Cpu& cpu, uint16_t start, uint16_t& description) {
    constexpr Placement p = kPlacements[Page][Op];
    if constexpr (p.row >= 0)
        return run<std::size_t(p.row), p.mode>(cpu, start, description);
    else
        return decodeAndExecute(cpu, start, description);
}

bool postbyteAccepted(const Entry& e, uint8_t postbyte) {
    switch (e.postbyte) {
        case PostbyteUse::Indexed: return kPostbyteForms[postbyte].accepted;
        case PostbyteUse::RegisterPair: return kRegisterPairs[postbyte];
        default: return true;
    }
}

// A composed code is the opcode, optionally behind a page prefix and followed by a postbyte.
struct CodeParts {
    int page;
    uint8_t opcode;
};
CodeParts split(uint32_t code) {
    if (code > 0xFFFF) return {int((code >> 16) & 0xFF) - 0x0F, uint8_t(code >> 8)};
    if (code > 0xFF) {
        const uint8_t high = uint8_t(code >> 8);
        if (isPagePrefix(high)) return {high - 0x0F, uint8_t(code)};
        return {0, high};
    }
    return {0, uint8_t(code)};
}

const Entry& entryFor(uint32_t code) {
    static constexpr Entry kNoEntry{};
    const CodeParts p = split(code);
    if (p.page < 0 || p.page > 2) return kNoEntry;
    return kDispatch[p.page][p.opcode];
}

int lengthOf(const Entry& e, uint8_t postbyte) {
    if (e.postbyte == PostbyteUse::Indexed) return kPostbyteForms[postbyte].operandLength;
    return e.operandLength;
}

[[gnu::noinline, gnu::cold]] void reportUnsupported(Cpu& cpu, uint32_t code) {
    char line[48];
    const int n = std::snprintf(line, sizeof line, "ERROR in dec_exec : %04x %08x\n", cpu.PC,
                                unsigned(maskedCode(code)));
    cpu.console->write(line, n);
}

}  // namespace

uint32_t maskedCode(uint32_t code) {
    const uint32_t low = code & 0xFFFF;
    const uint32_t indexedRow = low & 0xF080, leaRow = low & 0xFF80, stackRow = low & 0xFF00;
    if (indexedRow == 0x6000 || indexedRow == 0xA000 || indexedRow == 0xE000 ||
        (leaRow >= 0x3000 && leaRow <= 0x3300 && (leaRow & 0xFF) == 0))
        code &= ~uint32_t(0x1F);
    if (stackRow >= 0x3400 && stackRow <= 0x3700) code &= ~uint32_t(0xFF);
    return code;
}

bool isAccepted(uint32_t code) {
    const Entry& e = entryFor(code);
    if (!e.handler) return false;
    return e.postbyte == PostbyteUse::None || postbyteAccepted(e, uint8_t(code));
}

int operandLength(uint32_t code) { return isAccepted(code) ? lengthOf(entryFor(code), uint8_t(code)) : 0; }

DecodedInstruction decodeInstruction(Cpu& cpu) {
    const auto& bytes = cpu.memory.bytes;
    uint16_t pc = cpu.PC;
    DecodedInstruction d;
    uint32_t code = bytes[pc++];
    int page = 0;
    if (isPagePrefix(code)) {
        page = int(code) - 0x0F;
        code = code << 8 | bytes[pc++];
    }
    const Entry& e = kDispatch[page][code & 0xFF];
    int length = e.operandLength;
    if (e.takesPostbyte) {
        d.postbyte = bytes[pc++];
        code = code << 8 | d.postbyte;
        if (e.postbyte == PostbyteUse::Indexed) length = kPostbyteForms[d.postbyte].operandLength;
    }
    if (length == 1) {
        d.operand = bytes[pc++];
    } else if (length == 2) {
        d.operand = uint16_t(bytes[pc] << 8 | bytes[uint16_t(pc + 1)]);
        pc = uint16_t(pc + 2);
    }
    cpu.PC = pc;
    d.code = code;
    d.entry = &e;
    return d;
}

uint16_t executeInstruction(Cpu& cpu, uint16_t pc) {
    const uint16_t next = kRunners[0][cpu.memory.bytes[pc]](cpu, pc);
    cpu.PC = next;
    return next;
}

// Threaded code: each code of each page has a function of its own, which runs its instruction and then
// itself jumps to the function of the next code (a tail call: no call, no return and no loop between two
// instructions). Each of those jumps sits in its own place, where the branch predictor learns what
// usually follows that code; PC, the count and the last description stay in registers from one
// instruction to the next, and the description reaches the Cpu only where the run stops.
namespace {

using Threaded = uint64_t (*)(Cpu& cpu, uint32_t pc, uint64_t left, const StopMap& stopBefore,
                              uint32_t description);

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

template <int Page, int Op>
uint64_t threaded(Cpu& cpu, uint32_t pc, uint64_t left, const StopMap& stopBefore, uint32_t description);
template <int Page, int Op, int Form>
uint64_t threadedIndexed(Cpu& cpu, uint32_t pc, uint64_t left, const StopMap& stopBefore,
                         uint32_t description);
uint64_t twoPass(Cpu& cpu, uint32_t pc, uint64_t left, const StopMap& stopBefore, uint32_t description);

template <int Page, std::size_t... Op>
constexpr std::array<Threaded, 256> threadedPage(std::index_sequence<Op...>) {
    return {&threaded<Page, int(Op)>...};
}
constexpr std::array<std::array<Threaded, 256>, 3> kThreaded = {
    threadedPage<0>(std::make_index_sequence<256>{}), threadedPage<1>(std::make_index_sequence<256>{}),
    threadedPage<2>(std::make_index_sequence<256>{})};

// An indexed code has a function for each form of postbyte (the 81 forms that have description texts of
// their own), reached through a table of the 256 postbytes; a postbyte that names no form goes the
// two-pass way, which reports it.
struct IndexedCode {
    int page = 0;
    int op = 0;
};
constexpr int kIndexedCodeCount = [] {
    int n = 0;
    for (const auto& page : kPlacements)
        for (const Placement& p : page) n += p.row >= 0 && p.mode == AddressMode::Indexed;
    return n;
}();
constexpr auto kIndexedCodes = [] {
    std::array<IndexedCode, kIndexedCodeCount> codes{};
    int n = 0;
    for (int page = 0; page < 3; ++page)
        for (int op = 0; op < 256; ++op)
            if (kPlacements[page][op].row >= 0 && kPlacements[page][op].mode == AddressMode::Indexed)
                codes[n++] = {page, op};
    return codes;
}();
constexpr auto kIndexedSlot = [] {
    std::array<std::array<uint8_t, 256>, 3> slots{};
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

template <int Page, int Op, std::size_t... Form>
constexpr std::array<Threaded, 256> indexedTable(std::index_sequence<Form...>) {
    constexpr Threaded byForm[] = {&threadedIndexed<Page, Op, int(Form)>...};
    std::array<Threaded, 256> t{};
    for (int pb = 0; pb < 256; ++pb)
        t[pb] = kPostbyteForms[pb].accepted ? byForm[kPostbyteForms[pb].textIndex] : &twoPass;
    return t;
}
template <std::size_t... Code>
constexpr std::array<std::array<Threaded, 256>, kIndexedCodeCount> indexedTables(
    std::index_sequence<Code...>) {
    return {indexedTable<kIndexedCodes[Code].page, kIndexedCodes[Code].op>(
        std::make_index_sequence<kIndexedTexts>{})...};
}
constexpr auto kIndexedThreaded = indexedTables(std::make_index_sequence<kIndexedCodeCount>{});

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

// A code that goes the two-pass way, out of line: the threaded functions then only jump here, and need
// no stack frame of their own for the call.
[[gnu::noinline]] uint64_t twoPass(Cpu& cpu, uint32_t pc, uint64_t left, const StopMap& stopBefore,
                                   uint32_t description) {
    uint16_t text = uint16_t(description);
    const uint16_t after = decodeAndExecute(cpu, uint16_t(pc), text);
    FERROX_TAIL_CALL return next(cpu, after, left, stopBefore, text);
}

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
    } else if constexpr (kPlacements[Page][Op].row >= 0 &&
                         kPlacements[Page][Op].mode == AddressMode::Indexed) {
        const uint8_t postbyte = cpu.memory.bytes[uint16_t(pc + (Page == 0 ? 1 : 2))];
        FERROX_TAIL_CALL return kIndexedThreaded[kIndexedSlot[Page][Op]][postbyte](cpu, pc, left, stopBefore,
                                                                                   description);
    } else {
        if (goesTwoPass<Page, Op>(cpu, pc)) [[unlikely]] {
            FERROX_TAIL_CALL return twoPass(cpu, pc, left, stopBefore, description);
        }
        uint16_t text = uint16_t(description);
        pc = runCode<Page, Op>(cpu, pc, text);
        FERROX_TAIL_CALL return next(cpu, pc, left, stopBefore, text);
    }
}

template <int Page, int Op, int Form>
FERROX_FLATTENED uint64_t threadedIndexed(Cpu& cpu, uint32_t pc32, uint64_t left, const StopMap& stopBefore,
                                          uint32_t description) {
    if (pc32 > 0xFFFF) __builtin_unreachable();
    constexpr Placement p = kPlacements[Page][Op];
    uint16_t text = uint16_t(description);
    const uint16_t pc = runIndexedForm<std::size_t(p.row), kFormPostbyte[Form]>(cpu, uint16_t(pc32), text);
    FERROX_TAIL_CALL return next(cpu, pc, left, stopBefore, text);
}

#undef FERROX_TAIL_CALL
#undef FERROX_INLINED
#undef FERROX_FLATTENED

// Where GCC does not optimise it makes real calls, one frame per instruction; where it optimises less
// than it does for ferrox, too. A run is made of parts short enough for any stack.
constexpr uint64_t kMostPerPart = 4096;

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

void dec_exec(Cpu& cpu, const DecodedInstruction& d) {
    const Entry& e = d.entry ? *d.entry : entryFor(d.code);
    if (e.handler && e.postbyte == PostbyteUse::None) return e.handler(cpu, d, 0);
    if (!e.handler || !postbyteAccepted(e, d.postbyte)) return reportUnsupported(cpu, d.code);
    const uint8_t offset5 =
        (e.postbyte == PostbyteUse::Indexed && !(d.postbyte & 0x80)) ? d.postbyte & 0x1F : 0;
    e.handler(cpu, d, offset5);
}

}  // namespace ferrox
