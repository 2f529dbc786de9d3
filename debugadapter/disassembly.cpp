/*
 * Turns machine code into listing rows of bytes and text. A static table, built once from the
 * instruction table, maps each opcode to its instruction and addressing mode; unprefixed opcodes
 * are on page 0, 0x10 on page 1 and 0x11 on page 2. one() uses the processor's own decoder on a
 * copy of memory to find an instruction's length, then formats its operand by mode and names
 * targets from the program's labels and symbols where it can. disassemble() moves through `count`
 * instructions, each starting where the previous one ended, and wraps at 0xFFFF.
 */
#include "debugadapter/disassembly.h"

#include <array>
#include <cstdio>
#include <memory>

#include "core/addressing.h"
#include "core/instruction_cycle.h"
#include "core/instruction_table.h"

namespace ferrox::debugadapter {
namespace {

struct Row {
    const Instruction* instruction = nullptr;
    AddressMode mode = AddressMode::Inherent;
};

// Opcode (with its page prefix) to the row and mode that run it, from the instruction table.
const std::array<Row, 3 * 256>& rows() {
    static const std::array<Row, 3 * 256> table = [] {
        std::array<Row, 3 * 256> t{};
        for (const Instruction& in : kInstructions)
            for (AddressMode m : kAddressModes) {
                const uint16_t op = opcodeIn(in, m);
                if (!runs(in, op)) continue;
                // Opcode 0x108E, for example, goes to page 0x10-0x0F=1, index 256+0x8E.
                const int page = op >> 8 == 0 ? 0 : (op >> 8) - 0x0F;
                t[std::size_t(page * 256 + (op & 0xFF))] = {&in, m};
            }
        return t;
    }();
    return table;
}

std::string hex2(unsigned v) {
    char s[8];
    // Masking keeps the text within "$ff" or "$ffff", which the eight-byte buffer holds.
    std::snprintf(s, sizeof s, "$%02x", v & 0xFF);
    return s;
}
std::string hex4(unsigned v) {
    char s[8];
    std::snprintf(s, sizeof s, "$%04x", v & 0xFFFF);
    return s;
}
// Negative values are shown by magnitude with a leading minus, so -3 becomes "-$03".
std::string signed8(int v) { return v < 0 ? "-" + hex2(unsigned(-v)) : hex2(unsigned(v)); }
std::string signed16(int v) { return v < 0 ? "-" + hex4(unsigned(-v)) : hex4(unsigned(v)); }

// A name of the program for an address an instruction goes to or names, else the address.
std::string target(const ProgramListing& names, uint16_t address) {
    const std::string name = nameOf(names, address);
    return name.empty() ? hex4(address) : name;
}

// `pb` is the postbyte, `operand` holds the two bytes after it, and `next` is the address after
// the instruction, which is the base for the pc-relative forms.
std::string indexed(uint8_t pb, const uint8_t* operand, uint16_t next) {
    static const char kIndex[] = "xyus";
    const std::string r(1, kIndex[(pb >> 5) & 3]);
    // With bit 7 clear, the postbyte holds a 5-bit signed offset and bits 5-6 select the register.
    // For example 0x3F selects y with 31-32=-1, giving "-$01,y", and a zero offset is marked "<<".
    if (!(pb & 0x80)) {
        const int offset = (pb & 0x10) ? int(pb & 0x1F) - 32 : int(pb & 0x0F);
        return std::string(offset == 0 ? "<<" : "") + signed8(offset) + "," + r;
    }
    const int8_t byte = int8_t(operand[0]);
    const int16_t word = int16_t(operand[0] << 8 | operand[1]);
    std::string field;
    switch (pb & 0x0F) {
        case 0x0: field = "," + r + "+"; break;
        case 0x1: field = "," + r + "++"; break;
        case 0x2: field = ",-" + r; break;
        case 0x3: field = ",--" + r; break;
        case 0x4: field = "," + r; break;
        case 0x5: field = "b," + r; break;
        case 0x6: field = "a," + r; break;
        case 0x8: field = "<" + signed8(byte) + "," + r; break;
        case 0x9: field = ">" + signed16(word) + "," + r; break;
        case 0xB: field = "d," + r; break;
        case 0xC: field = "<" + hex4(unsigned(next + byte)) + ",pcr"; break;
        case 0xD: field = ">" + hex4(unsigned(next + word)) + ",pcr"; break;
        case 0xF: field = hex4(uint16_t(word)); break;
        default: break;
    }
    // With bit 7 set, bit 4 asks for indirection, which is shown in brackets around the field.
    return (pb & 0x10) ? "[" + field + "]" : field;
}

std::string registerPair(uint8_t pb) {
    static const char* kNames[16] = {"d", "x", "y",  "u",  "s", "pc", "?", "?",
                                     "a", "b", "cc", "dp", "?", "?",  "?", "?"};
    // The high nibble names the source and the low nibble the destination, and codes with no
    // register show "?".
    return std::string(kNames[pb >> 4]) + "," + kNames[pb & 0x0F];
}

std::string registerList(uint8_t pb, bool onS) {
    // Bit 6 names the other stack pointer: u when pushing or pulling on s, and s when on u. For
    // example 0x86 gives "a,b,pc".
    const char* kNames[8] = {"cc", "a", "b", "dp", "x", "y", onS ? "u" : "s", "pc"};
    std::string list;
    for (int bit = 0; bit < 8; ++bit)
        if (pb >> bit & 1) list += (list.empty() ? "" : ",") + std::string(kNames[bit]);
    return list;
}

std::string mnemonicOf(const Instruction& in) {
    std::string m = in.mnemonic;
    const std::size_t slash = m.find('/');  // "asl/lsl": u writes the first spelling
    if (slash != std::string::npos) m.resize(slash);
    return m;
}

DisassembledInstruction one(Memory& scratch, uint16_t at, const ProgramListing& names) {
    // The decoder advances PC past the whole instruction, so PC minus `at` is its length.
    Cpu cpu(scratch);
    cpu.PC = at;
    const DecodedInstruction decoded = decodeInstruction(cpu);
    DisassembledInstruction out;
    out.address = at;
    const uint8_t* b = scratch.bytes.data();
    // Reads wrap at 0xFFFF, so an instruction near the top of memory takes its bytes from the
    // bottom.
    const auto byteAt = [&](int i) { return b[uint16_t(at + i)]; };
    // A byte the processor does not accept is shown as a one-byte data constant, and disassembly
    // carries on at the next byte.
    if (!isAccepted(decoded.code)) {
        out.length = 1;
        char s[4];
        std::snprintf(s, sizeof s, "%02x", byteAt(0));
        out.bytes = s;
        out.text = "fcb   " + hex2(byteAt(0));
        return out;
    }
    out.length = uint8_t(uint16_t(cpu.PC - at));
    for (int i = 0; i < out.length; ++i) {
        char s[4];
        std::snprintf(s, sizeof s, "%02x", byteAt(i));
        out.bytes += (i ? " " : "") + std::string(s);
    }
    const bool prefixed = byteAt(0) == 0x10 || byteAt(0) == 0x11;
    const int page = prefixed ? byteAt(0) - 0x0F : 0;
    const int opAt = prefixed ? 1 : 0;
    const Row& row = rows()[std::size_t(page * 256 + byteAt(opAt))];
    if (!row.instruction) {  // accepted by the processor yet in no row: cannot be, but say what it is
        out.text = "fcb   " + hex2(byteAt(0));
        out.length = 1;
        return out;
    }
    const Instruction& in = *row.instruction;
    const uint16_t next = cpu.PC;
    uint8_t operand[2] = {byteAt(opAt + 1), byteAt(opAt + 2)};
    std::string field;
    switch (row.mode) {
        case AddressMode::Immediate:
            field = operandSize(in, row.mode) == 2 ? "#" + hex4(unsigned(operand[0] << 8 | operand[1]))
                                                   : "#" + hex2(operand[0]);
            break;
        case AddressMode::Direct: field = "<" + hex2(operand[0]); break;
        case AddressMode::Extended: {
            const uint16_t address = uint16_t(operand[0] << 8 | operand[1]);
            const std::string name = nameOf(names, address);
            // An extended address below 0x100 gets '>' so it reads differently from a direct
            // operand.
            field = !name.empty() ? name : (address < 0x100 ? ">" : "") + hex4(address);
            break;
        }
        case AddressMode::Indexed: {
            // Indexed operands start after the postbyte, so the offset bytes are one further on.
            operand[0] = byteAt(opAt + 2);
            operand[1] = byteAt(opAt + 3);
            field = indexed(byteAt(opAt + 1), operand, next);
            break;
        }
        case AddressMode::Relative: {
            const int offset =
                operandSize(in, row.mode) == 2 ? int16_t(operand[0] << 8 | operand[1]) : int8_t(operand[0]);
            // Branch offsets count from the address after the instruction.
            field = target(names, uint16_t(next + offset));
            break;
        }
        case AddressMode::Register:
            field = in.semantics.kind == Kind::RegisterPair
                        ? registerPair(operand[0])
                        : registerList(operand[0], in.semantics.stack == Stack::S);
            break;
        case AddressMode::Inherent: break;
    }
    out.text = mnemonicOf(in);
    if (!field.empty()) {
        // The mnemonic is padded to six columns with at least one space after it, so "lda" with
        // "#$10" becomes "lda   #$10".
        out.text.resize(std::max<std::size_t>(out.text.size() + 1, 6), ' ');
        out.text += field;
    }
    return out;
}

}  // namespace

std::string labelAt(const ProgramListing& names, uint16_t address) {
    const auto it = names.labels.find(address);
    return it == names.labels.end() ? std::string() : it->second;
}

std::string nameOf(const ProgramListing& names, uint16_t address) {
    std::string name = labelAt(names, address);
    // Below 0x100 only labels are used and symbols are not searched; above it the first symbol
    // with that value in map order is taken.
    if (!name.empty() || address < 0x100) return name;
    for (const auto& [symbol, value] : names.symbols)
        if (value == address) return symbol;
    return {};
}

std::vector<DisassembledInstruction> disassemble(const Memory& memory, uint16_t from, int count,
                                                 const ProgramListing& names) {
    // one() needs a mutable Memory for the Cpu, so the caller's const memory is copied to the heap
    // and decoding works on the copy.
    auto scratch = std::make_unique<Memory>(memory);
    std::vector<DisassembledInstruction> out;
    uint16_t at = from;
    for (int i = 0; i < count; ++i) {
        out.push_back(one(*scratch, at, names));
        at = uint16_t(at + out.back().length);
    }
    return out;
}

}  // namespace ferrox::debugadapter
