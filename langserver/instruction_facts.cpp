/*
 * Builds the Markdown hover of an instruction by running it on the simulated processor rather than
 * reading a second table. runOnce places the bytes at kCodeAddress, sets the registers and CC,
 * decodes and executes one instruction, and reports CC before and after, the description the
 * execution log would write and the decoded code, from which the address mode is looked up in
 * kCodeMap. flagEffects finds each flag's behaviour by running the instruction 343 times from
 * varied registers, memory, operands and CC, caching the outcome per code behind a mutex. With no
 * assembled bytes, instructionHover builds sample bytes for each mode the row has and lists the
 * modes in a table.
 */
#include "langserver/instruction_facts.h"

#include <map>
#include <mutex>
#include <ostream>
#include <streambuf>

#include "asm/listing_writer.h"
#include "core/code_map.h"
#include "core/cycle_counts.h"
#include "core/descriptions.h"
#include "core/hex_text.h"
#include "core/instruction_cycle.h"

namespace ferrox::langserver {

namespace {

// kFlagNames[i] names character i of an effects string, which computeFlagEffects fills from CC bit
// 7 (E) down to bit 0 (C).
constexpr const char* kFlagNames[] = {"E", "F", "H", "I", "N", "Z", "V", "C"};
constexpr uint16_t kCodeAddress = 0x4000;

// Where the unsupported-instruction line of a code the processor refuses goes: nowhere.
struct NullBuffer : std::streambuf {
    // Returning c rather than EOF keeps the stream in a good state while every character is
    // dropped.
    int overflow(int c) override { return c; }
};

struct Run {
    uint8_t ccBefore = 0, ccAfter = 0;
    uint16_t description = 0;
    uint32_t code = 0;
};

// memory is overwritten entirely: filled with fill, then the code is copied from kCodeAddress, the
// uint16_t cast wrapping past 0xFFFF.
Run runOnce(Memory& memory, const std::vector<uint8_t>& code, uint8_t a, uint8_t b, uint8_t fill, uint8_t cc,
            uint16_t seed) {
    static NullBuffer nowhere;
    static std::ostream discard(&nowhere);
    memory.bytes.fill(fill);
    for (std::size_t i = 0; i < code.size(); ++i) memory.bytes[uint16_t(kCodeAddress + i)] = code[i];
    Cpu cpu(memory);
    cpu.console = &discard;
    cpu.A = a;
    cpu.B = b;
    // The index and stack registers and DP move with seed so trials read and write different
    // places; seed 10 gives X = $2046, Y = $3082, U = $6032, S = $7EF6, DP = $0A.
    cpu.X = uint16_t(seed * 7 + 0x2000);
    cpu.Y = uint16_t(seed * 13 + 0x3000);
    cpu.U = uint16_t(seed * 5 + 0x6000);
    cpu.S = uint16_t(0x7F00 - seed);
    cpu.DP = uint8_t(seed);
    cpu.PC = kCodeAddress;
    unpackCC(cpu, cc);
    Run run;
    run.ccBefore = cc;
    // Exactly one instruction is decoded and executed; PC is not checked afterwards.
    const DecodedInstruction d = decodeInstruction(cpu);
    dec_exec(cpu, d);
    run.ccAfter = packCC(cpu);
    run.description = cpu.description;
    run.code = d.code;
    return run;
}

// An immediate operand is varied like the memory; every other byte is the instruction's own (a
// TFR's postbyte decides whether CC is written at all).
bool immediate(const std::vector<uint8_t>& code) {
    if (code.empty()) return false;
    // A page prefix and the following byte form one 16-bit code, so 10 8E is split as 0x108E; a
    // lone prefix byte is split as a one-byte code.
    const bool prefixed = isPagePrefix(code[0]) && code.size() > 1;
    const CodeParts parts = splitCode(prefixed ? uint32_t(code[0] << 8 | code[1]) : code[0]);
    // A code whose page is outside kCodeMap is treated as not immediate.
    if (parts.page < 0 || parts.page >= kPages) return false;
    return kCodeMap[parts.page][parts.opcode].mode == AddressMode::Immediate;
}

std::string computeFlagEffects(const std::vector<uint8_t>& code) {
    // Each of A, B and the memory/operand byte takes each of these seven values, giving 7 × 7 × 7
    // = 343 trials.
    static constexpr uint8_t kValues[] = {0x00, 0x01, 0x0F, 0x7F, 0x80, 0x81, 0xFF};
    constexpr int kValueCount = int(std::size(kValues));
    static Memory memory;
    uint8_t alwaysSame = 0xFF, everSet = 0, everClear = 0;
    std::vector<uint8_t> bytes = code;
    const bool varyOperand = immediate(code);
    const std::size_t operandAt = bytes.size() > 1 && isPagePrefix(bytes[0]) ? 2 : 1;
    // A fixed linear congruential seed makes the starting CC, and so the result, the same on every
    // call for the same bytes.
    uint32_t random = 12345;
    for (int t = 0; t < kValueCount * kValueCount * kValueCount; ++t) {
        random = random * 1103515245u + 12345u;
        const uint8_t a = kValues[t % kValueCount], b = kValues[(t / kValueCount) % kValueCount];
        const uint8_t m = kValues[t / (kValueCount * kValueCount)];
        // For an immediate code the first operand byte takes m and any later ones take b, so a
        // 16-bit immediate covers pairs like $80 $FF; other codes keep their own operand bytes.
        if (varyOperand)
            for (std::size_t i = operandAt; i < bytes.size(); ++i) bytes[i] = i == operandAt ? m : b;
        const Run run = runOnce(memory, bytes, a, b, m, uint8_t(random >> 16), uint16_t(t));
        // alwaysSame keeps a bit only while no trial changed it; everSet and everClear record
        // whether it was ever 1 or ever 0 afterwards.
        alwaysSame &= uint8_t(~(run.ccBefore ^ run.ccAfter));
        everSet |= run.ccAfter;
        everClear |= uint8_t(~run.ccAfter);
    }
    std::string effects;
    // A bit that never changed is '-'; otherwise one never seen clear is '1', one never seen set
    // is '0', and the rest are '~'.
    for (int bit = 7; bit >= 0; --bit) {
        const uint8_t mask = uint8_t(1u << bit);
        if (alwaysSame & mask)
            effects += '-';
        else if (!(everClear & mask))
            effects += '1';
        else if (!(everSet & mask))
            effects += '0';
        else
            effects += '~';
    }
    return effects;
}

// At most count bytes from index from, stopping at the vector's end, as space-separated two-digit
// hex.
std::string hexBytes(const std::vector<uint8_t>& bytes, std::size_t from, std::size_t count) {
    std::string text;
    for (std::size_t i = from; i < bytes.size() && i < from + count; ++i) {
        if (!text.empty()) text += ' ';
        hex::append(text, bytes[i], 2);
    }
    return text;
}

// A paged code gets four digits, so 0x108E gives "108E" and 0x86 gives "86".
std::string opcodeText(uint16_t opcode) {
    return opcode > 0xFF ? hex::text(opcode, 4) : hex::text(opcode, 2);
}

std::string flagLine(const std::string& effects) {
    std::string set, cleared, changed;
    for (std::size_t i = 0; i < effects.size() && i < 8; ++i) {
        // into is chosen before the '-' test, so '-' selects changed but is skipped before
        // anything is appended.
        std::string& into = effects[i] == '1' ? set : effects[i] == '0' ? cleared : changed;
        if (effects[i] == '-') continue;
        into += into.empty() ? "" : " ";
        into += kFlagNames[i];
    }
    // A one-row Markdown table of the eight characters, then a sentence; "----~~0-" gives "Flags:
    // changes N Z; clears V; leaves the others."
    std::string text = "| E F H I N Z V C |\n|:-:|\n| ";
    for (std::size_t i = 0; i < effects.size(); ++i)
        text += std::string(1, effects[i]) + (i + 1 < effects.size() ? " " : "");
    text += " |\n\n";
    std::string summary;
    if (!changed.empty()) summary += "changes " + changed;
    if (!set.empty()) summary += (summary.empty() ? "" : "; ") + std::string("sets ") + set;
    if (!cleared.empty()) summary += (summary.empty() ? "" : "; ") + std::string("clears ") + cleared;
    if (summary.empty())
        summary = "leaves every flag as it was";
    else
        summary += "; leaves the others";
    return text + "Flags: " + summary + ".\n";
}

// The bytes of a code in a mode with neutral operand bytes, to show a row without a source's bytes.
std::vector<uint8_t> sampleBytes(const Instruction& row, AddressMode mode) {
    const uint16_t opcode = opcodeIn(row, mode);
    std::vector<uint8_t> bytes;
    if (opcode > 0xFF) bytes.push_back(uint8_t(opcode >> 8));
    bytes.push_back(uint8_t(opcode));
    // Neutral postbytes and operand bytes $20 give a decodable instruction so cycles and flags can
    // be found without source bytes.
    if (mode == AddressMode::Indexed) bytes.push_back(0x84);              // ,X
    if (row.semantics.kind == Kind::RegisterPair) bytes.push_back(0x89);  // A,B
    if (row.semantics.kind == Kind::RegisterList) bytes.push_back(0x06);  // A,B
    // A negative operand size adds no operand bytes.
    const int size = operandSize(row, mode);
    for (int i = 0; i < size; ++i) bytes.push_back(0x20);
    return bytes;
}

std::string cyclesExplained(const std::vector<uint8_t>& bytes) {
    const std::optional<CycleCount> count = cycleCountOf(bytes.data(), bytes.size());
    // An empty string when the bytes have no cycle count; otherwise the total in bold, then the
    // counted parts in brackets, such as "1 for the indexed form".
    if (!count) return "";
    std::string text = "**" + assembler::cyclesText(bytes) + "** cycles";
    std::vector<std::string> parts;
    if (count->indexed) parts.push_back(std::to_string(count->indexed) + " for the indexed form");
    if (count->stacked) parts.push_back(std::to_string(count->stacked) + " for the bytes pushed or pulled");
    if (count->longer)
        parts.push_back(std::to_string(count->longer) +
                        (count->when == LongerCase::BranchTaken
                             ? " in place of " + std::to_string(count->base) + " when the branch is taken"
                             : " when RTI pulls the entire state"));
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? " (" : ", ") + parts[i];
    if (!parts.empty()) text += ")";
    return text;
}

}  // namespace

const char* modeName(AddressMode mode) {
    switch (mode) {
        case AddressMode::Immediate: return "immediate";
        case AddressMode::Direct: return "direct";
        case AddressMode::Extended: return "extended";
        case AddressMode::Indexed: return "indexed";
        case AddressMode::Relative: return "relative";
        case AddressMode::Inherent: return "inherent";
        // Every mode not named above is shown as "register".
        default: return "register";
    }
}

// The lock spans the computation, so the static Memory in computeFlagEffects, reached only through
// here, is used by one thread at a time.
std::string flagEffects(const std::vector<uint8_t>& code) {
    static std::mutex guard;
    static std::map<std::vector<uint8_t>, std::string> known;
    std::vector<uint8_t> key = code;
    if (!immediate(code)) {
        // Only the code and its postbyte decide; the operand's value does not.
        const std::size_t keep = std::size_t(isPagePrefix(code.empty() ? 0 : code[0]) ? 3 : 2);
        if (key.size() > keep) key.resize(keep);
    }
    std::lock_guard lock(guard);
    if (const auto it = known.find(key); it != known.end()) return it->second;
    return known[key] = computeFlagEffects(code);
}

std::string instructionHover(const std::string& spelling, const Instruction& row,
                             const std::vector<uint8_t>& bytes) {
    std::string text = "```\n" + spelling + "\n```\n";
    if (!row.executed)
        text +=
            "The MC6809 has it; ferrox does not run it (the simulator reports its code as an unknown "
            "instruction).\n\n";
    if (!bytes.empty()) {
        static Memory memory;
        // One run from an all-zero state only to learn the decoded code and its log description;
        // its flags are not used.
        const Run run = runOnce(memory, bytes, 0, 0, 0, 0, 0);
        const CodeParts parts = splitCode(run.code);
        // A code with no kCodeMap page is shown as inherent.
        const AddressMode mode = parts.page >= 0 && parts.page < kPages
                                     ? kCodeMap[parts.page][parts.opcode].mode
                                     : AddressMode::Inherent;
        if (row.executed) text += "`" + std::string(descriptionText(run.description)) + "`\n\n";
        // The two trailing spaces are a Markdown line break.
        text += "Mode: " + std::string(modeName(mode)) + "  \n";
        text += cyclesExplained(bytes) + "  \n";
        text += std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte" : " bytes") + ": `" +
                hexBytes(bytes, 0, bytes.size()) + "` (opcode " + opcodeText(opcodeIn(row, mode)) + ")\n\n";
        if (row.executed) text += flagLine(flagEffects(bytes));
        return text;
    }
    // The row's modes as a table, each with the bytes from sampleBytes.
    text += "| mode | opcode | cycles | bytes | log text |\n|---|---|---|---|---|\n";
    std::vector<uint8_t> sample;
    for (AddressMode mode : kAddressModes) {
        const uint16_t opcode = opcodeIn(row, mode);
        if (opcode == kNone) continue;
        sample = sampleBytes(row, mode);
        const int size = operandSize(row, mode);
        // Length is the opcode's one or two bytes, the operand size (a negative size counts one
        // and shows a "+"), and one postbyte for a register pair or list; 0x108E with a 2-byte
        // operand gives 4.
        const std::size_t length =
            std::size_t(opcode > 0xFF ? 2 : 1) + (size < 0 ? 1 : std::size_t(size)) +
            (row.semantics.kind == Kind::RegisterPair || row.semantics.kind == Kind::RegisterList);
        const std::string cycles = assembler::cyclesText(sample);
        // &row - kInstructions is row's index in kInstructions, so row must be an element of that
        // array.
        const char* log = textCount(row, mode)
                              ? descriptionText(kTextBase[std::size_t(&row - kInstructions)][modeIndex(mode)])
                              : "";
        text += "| " + std::string(modeName(mode)) + " | " + opcodeText(opcode) + " | " +
                (cycles.empty() ? std::to_string(cyclesIn(row, mode)) : cycles) +
                (mode == AddressMode::Indexed ? " + form" : "") + " | " + std::to_string(length) +
                (size < 0 ? "+" : "") + " | `" + log + "` |\n";
    }
    // The flags shown are those of the sample for the last mode listed.
    if (row.executed && !sample.empty()) text += "\n" + flagLine(flagEffects(sample));
    return text;
}

}  // namespace ferrox::langserver
