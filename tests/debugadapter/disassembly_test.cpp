// The disassembly view's text against the instruction table and the assembler: every instruction the
// processor accepts, in every form of its operand (all 256 indexed, register-pair and register-list
// postbytes), is written so that ferrox-asm assembles it back to the same bytes at the same address, and
// exactly the codes the processor refuses are written fcb. With the program's names, targets are named.
#include "debugadapter/disassembly.h"

#include <gtest/gtest.h>

#include <memory>

#include "asm/assembler.h"
#include "core/code_map.h"
#include "core/instruction_cycle.h"
#include "core/instruction_table.h"

namespace ferrox::debugadapter::testing {
namespace {

std::vector<uint8_t> codeBytes(uint16_t opcode) {
    if (opcode > 0xFF) return {uint8_t(opcode >> 8), uint8_t(opcode)};
    return {uint8_t(opcode)};
}

// Every case: the code bytes and some operand bytes after them (more than any instruction takes).
std::vector<std::vector<uint8_t>> everyInstruction() {
    std::vector<std::vector<uint8_t>> cases;
    const uint8_t operands[][3] = {{0x12, 0x34, 0x56}, {0xF0, 0x05, 0x80}, {0x00, 0x80, 0x00}};
    for (const Instruction& in : kInstructions) {
        if (!in.executed) continue;
        for (AddressMode mode : kAddressModes) {
            const uint16_t opcode = opcodeIn(in, mode);
            if (opcode == kNone) continue;
            const bool everyPostbyte = mode == AddressMode::Indexed || mode == AddressMode::Register;
            for (int first = 0; first < (everyPostbyte ? 512 : 3); ++first) {
                std::vector<uint8_t> bytes = codeBytes(opcode);
                if (everyPostbyte) {
                    // An offset that needs its 8 or 16 bits, and one that would fit in 5.
                    if (first < 256) bytes.insert(bytes.end(), {uint8_t(first), 0x12, 0xF4});
                    if (first >= 256) bytes.insert(bytes.end(), {uint8_t(first), 0x00, 0x05});
                } else {
                    bytes.insert(bytes.end(), operands[first], operands[first] + 3);
                }
                cases.push_back(bytes);
            }
        }
    }
    for (int page = 0; page < 3; ++page)  // every code of every page, whatever it is
        for (int op = 0; op < 256; ++op) {
            std::vector<uint8_t> bytes;
            if (page > 0) bytes.push_back(uint8_t(0x0F + page));
            bytes.insert(bytes.end(), {uint8_t(op), 0x00, 0x00, 0x00});
            cases.push_back(bytes);
        }
    return cases;
}

TEST(Disassembly, AssemblesBackToTheSameBytesAndRefusesWhatTheProcessorRefuses) {
    const std::vector<std::vector<uint8_t>> cases = everyInstruction();
    const ProgramListing noNames;
    constexpr std::size_t kChunk = 4000;  // 8 bytes each, from $1000
    std::size_t accepted = 0;
    for (std::size_t from = 0; from < cases.size(); from += kChunk) {
        auto memory = std::make_unique<Memory>();
        std::string source;
        std::vector<DisassembledInstruction> shown;
        for (std::size_t i = from; i < cases.size() && i < from + kChunk; ++i) {
            const uint16_t at = uint16_t(0x1000 + 8 * (i - from));
            for (std::size_t b = 0; b < cases[i].size(); ++b) memory->bytes[uint16_t(at + b)] = cases[i][b];
            const DisassembledInstruction d = disassemble(*memory, at, 1, noNames)[0];
            Cpu cpu(*memory);
            cpu.PC = at;
            const bool takes = isAccepted(decodeInstruction(cpu).code);
            ASSERT_EQ(d.text.rfind("fcb   $", 0) != 0, takes) << d.text << " at " << std::hex << at;
            if (!takes) continue;
            ASSERT_EQ(d.length, uint16_t(cpu.PC - at)) << d.text;
            char org[32];
            std::snprintf(org, sizeof org, "        ORG     $%04X\n", at);
            source += org + std::string("        ") + d.text + "\n";
            shown.push_back(d);
        }
        const assembler::Assembly assembly = assembler::assemble({"again.asm", source}, {});
        for (const assembler::Diagnostic& message : assembly.diagnostics)
            ADD_FAILURE() << assembler::formatDiagnostic(message);
        for (const DisassembledInstruction& d : shown) {
            for (int b = 0; b < d.length; ++b)
                ASSERT_EQ(assembly.image[uint16_t(d.address + b)], memory->bytes[uint16_t(d.address + b)])
                    << d.text << " (" << d.bytes << ") at " << std::hex << d.address;
            ASSERT_FALSE(assembly.written[uint16_t(d.address + d.length)]) << d.text << ": too long";
        }
        accepted += shown.size();
    }
    EXPECT_GT(accepted, 5000u);
}

TEST(Disassembly, NamesTheTargetsOfJumpsCallsAndExtendedOperands) {
    auto memory = std::make_unique<Memory>();
    const uint8_t code[] = {0xBD, 0xFF, 0x0C, 0x26, 0xFB, 0xB7, 0x10, 0x39, 0xB7, 0x10, 0x3A, 0x86, 0x10};
    std::copy(std::begin(code), std::end(code), memory->bytes.begin() + 0x1000);
    ProgramListing names;
    names.symbols = {{"PUTHEX4", 0xFF0C}, {"COUNT", 0x10}, {"TOTAL", 0x1039}, {"START", 0x1000}};
    names.labels = {{0x1000, "START"}, {0x1039, "TOTAL"}};
    const std::vector<DisassembledInstruction> list = disassemble(*memory, 0x1000, 5, names);
    EXPECT_EQ(list[0].text, "jsr   PUTHEX4");  // a name the program gives the value (board.inc's EQU)
    EXPECT_EQ(list[1].text, "bne   START");
    EXPECT_EQ(list[2].text, "sta   TOTAL");
    EXPECT_EQ(list[3].text, "sta   $103a");  // no name for TOTAL+1
    EXPECT_EQ(list[4].text, "lda   #$10");   // an immediate value is a number, not COUNT
    EXPECT_EQ(list[0].bytes, "bd ff 0c");
}

}  // namespace
}  // namespace ferrox::debugadapter::testing
