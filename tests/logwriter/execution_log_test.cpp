// The execution log's record layout, byte for byte, including the cases that break fixed columns.
#include "logwriter/execution_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/descriptions.h"
#include "core/instruction_cycle.h"
#include "tests/support/temporary_folder.h"

namespace ferrox {
namespace {

struct LogFixture : ::testing::Test {
    Memory memory;
    Cpu cpu{memory};
    testing::TemporaryFolder folder{"ferrox_log"};
    std::filesystem::path path = folder.path / "prog.log";

    std::string contents() const { return folder.read("prog.log"); }

    // One record for the instruction at PC, written the way the run loop writes it.
    std::string record(const std::vector<uint16_t>& watch = {}) {
        ExecutionLog log;
        EXPECT_TRUE(openLog(log, path.string()));
        const uint16_t at = cpu.PC;
        writeLogHeader(log, at);
        const DecodedInstruction d = decodeInstruction(cpu);
        writeLogInstruction(log, d.code, operandLength(d.code), d.operand);
        std::ostringstream console;
        cpu.console = &console;
        dec_exec(cpu, d);
        writeLogSnapshot(log, cpu, watch);
        closeLog(log);
        return contents();
    }

    // The record's lines, without the blank first line.
    std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
};

const std::string kBuffers =
    "  -- lrdbf ---\n"
    "  mem[0100]=00\n  mem[0101]=00\n  mem[0102]=00\n  mem[0103]=00\n  mem[0104]=00\n"
    "  mem[0105]=00\n  mem[0106]=00\n  mem[0107]=00\n  mem[0108]=00\n  mem[0109]=00\n"
    "  -- lrvbf ---\n"
    "  mem[0300]=67\n  mem[0301]=00\n  mem[0302]=00\n  mem[0303]=00\n  mem[0304]=00\n"
    "  mem[0305]=00\n  mem[0306]=00\n  mem[0307]=00\n  mem[0308]=00\n  mem[0309]=00\n"
    "  -- lprbf ---\n"
    "  mem[0f00]=00\n  mem[0f01]=00\n  mem[0f02]=00\n  mem[0f03]=00\n  mem[0f04]=00\n"
    "  mem[0f05]=00\n  mem[0f06]=00\n  mem[0f07]=00\n  mem[0f08]=00\n  mem[0f09]=00\n";

// X at 0x0000, Y at 0xFFFE, U at 0xFFFF, four stack lines and five watched cells in one record.
TEST_F(LogFixture, WholeRecord) {
    memory.bytes[0x1000] = 0x86;  // LDA #$41
    memory.bytes[0x1001] = 0x41;
    memory.bytes[0x0000] = 0x10;
    memory.bytes[0xFFFF] = 0xFF;
    memory.bytes[0x0FFC] = 0xAA;
    memory.bytes[0x0300] = 0x67;
    memory.bytes[0x8000] = 0x02;
    memory.bytes[0x8001] = 0x3E;
    memory.bytes[0x0012] = 0x03;
    memory.bytes[0x0013] = 0x01;
    cpu.PC = 0x1000;
    cpu.X = 0x0000;
    cpu.Y = 0xFFFE;
    cpu.U = 0xFFFF;
    cpu.S = 0x0FFC;
    cpu.C = 1;
    cpu.E = 1;
    const std::string expected =
        "\n"
        ">>>1000  86|41  lda #$hh (Immediate)\n"
        "-->Exec Result                                                     EFHINZVC\n"
        "  EA=000000 PC=1002 A=41 B=00 X=0000 Y=fffe U=ffff S=0ffc DP=00 CC=10000001\n"
        "  X=0000                           mem[0000]=10 mem[0001]=00 mem[0002]=00\n"
        "  Y=fffe mem[fffc]=00 mem[fffd]=00 mem[fffe]=00 mem[ffff]=ff\n"
        "  U=ffff mem[fffd]=00 mem[fffe]=00 mem[ffff]=ff \n"
        "  stack[0ffc]=aa\n  stack[0ffd]=00\n  stack[0ffe]=00\n  stack[0fff]=00\n"
        "  == indicated\n"
        "  mem[1000]=86   mem[1001]=41   mem[0000]=10   mem[0001]=00\n"
        "  mem[0002]=00 \n"
        "  == I/O\n"
        "  mem[8000]=02 mem[8001]=3e\n"
        "  mem[0012]=03 mem[0013]=01 mem[0014]=00 mem[0015]=00\n" +
        kBuffers + "\n";
    EXPECT_EQ(record({0x1000, 0x1001, 0x0000, 0x0001, 0x0002}), expected);
}

TEST_F(LogFixture, RegisterNeighbourhoodColumns) {
    struct Case {
        uint16_t x;
        const char* line;
    };
    const Case kCases[] = {
        {0x0000, "  X=0000                           mem[0000]=00 mem[0001]=01 mem[0002]=02"},
        {0x0001, "  X=0001              mem[0000]=00 mem[0001]=01 mem[0002]=02 mem[0003]=03"},
        {0x0002, "  X=0002 mem[0000]=00 mem[0001]=01 mem[0002]=02 mem[0003]=03 mem[0004]=04"},
        {0xFFFE, "  X=fffe mem[fffc]=fc mem[fffd]=fd mem[fffe]=fe mem[ffff]=ff"},
        {0xFFFF, "  X=ffff mem[fffd]=fd mem[fffe]=fe mem[ffff]=ff "},
    };
    for (int a = 0; a < 0x10000; ++a) memory.bytes[a] = uint8_t(a);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        memory.bytes[0x2000] = 0x12;  // NOP
        cpu.PC = 0x2000;
        cpu.X = c.x;
        cpu.S = 0x1000;
        EXPECT_EQ(lines(record())[4], c.line);
    }
}

TEST_F(LogFixture, StackLinesOnlyBelowTheUserArea) {
    struct Case {
        uint16_t s;
        int stackLines;
    };
    for (const Case c :
         {Case{0x0FF0, 16}, Case{0x0FFF, 1}, Case{0x1000, 0}, Case{0x0000, 0}, Case{0xFFF0, 0}}) {
        SCOPED_TRACE(c.s);
        memory.bytes[0x2000] = 0x12;
        cpu.PC = 0x2000;
        cpu.S = c.s;
        const std::vector<std::string> l = lines(record());
        int stack = 0;
        for (const std::string& s : l) stack += s.rfind("  stack[", 0) == 0;
        EXPECT_EQ(stack, c.stackLines);
        if (c.stackLines > 0) {
            EXPECT_EQ(l[7].substr(0, 13), "  stack[" + std::string(c.s == 0x0FF0 ? "0ff0" : "0fff") + "]");
        }
    }
}

TEST_F(LogFixture, WatchListLines) {
    struct Case {
        std::vector<uint16_t> watch;
        std::string text;
    };
    const Case kCases[] = {
        {{}, "  == indicated\n  == I/O\n"},
        {{0x2000}, "  == indicated\n  mem[2000]=12 \n  == I/O\n"},
        {{0x2000, 0x2000, 0x2000, 0x2000},
         "  == indicated\n  mem[2000]=12   mem[2000]=12   mem[2000]=12   mem[2000]=12\n  == I/O\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        memory.bytes[0x2000] = 0x12;
        cpu.PC = 0x2000;
        cpu.S = 0x1000;
        const std::string r = record(c.watch);
        EXPECT_NE(r.find(c.text), std::string::npos) << r;
    }
}

// The code as fetched, the operand by its length, and the previous text for a code that is refused.
TEST_F(LogFixture, InstructionLine) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* line;
    };
    const Case kCases[] = {
        {{0x00, 0x40}, ">>>2000  0|40  neg $hh (Direct)"},
        {{0x10, 0xA3, 0x9F, 0x12, 0x34}, ">>>2000  10a39f|1234  cmpd [$hhhh] (Extended Indirect)"},
        {{0xA6, 0x05}, ">>>2000  a605  lda n,X (Indexed (Non Ind.) Con.5-Ofs)"},
        {{0x12}, ">>>2000  12  nop  (Inherent)"},
        {{0x13}, ">>>2000  13  lda #$hh (Immediate)"},  // SYNC: refused, the previous text stays
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        cpu.description = 0;
        memory.bytes[0x1F00] = 0x86;  // a previous LDA #$hh
        cpu.PC = 0x1F00;
        dec_exec(cpu, decodeInstruction(cpu));
        for (std::size_t i = 0; i < c.bytes.size(); ++i) memory.bytes[0x2000 + i] = c.bytes[i];
        cpu.PC = 0x2000;
        cpu.S = 0x1000;
        EXPECT_EQ(lines(record())[1], c.line);
    }
}

TEST(ExecutionLog, CannotCreateInMissingFolder) {
    ExecutionLog log;
    EXPECT_FALSE(openLog(log, "/nonexistent-folder-for-ferrox/x.log"));
    EXPECT_FALSE(isOpen(log));
    closeLog(log);  // harmless when nothing is open
}

}  // namespace
}  // namespace ferrox
