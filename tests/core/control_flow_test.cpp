// Branches, jumps and subroutine calls: which flags each branch tests, where its target lands, what the
// calls leave on the hardware stack, and that none of them touches a flag or EA.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/core/cpu_fixture.h"

namespace ferrox {
namespace {

std::string hex(unsigned v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", v);
    return text;
}

struct ControlFlowTest : testing::CpuFixture {
    // Places the bytes (wrapping past 0xFFFF) and points PC at the first.
    void load(uint16_t at, const std::vector<uint8_t>& bytes) {
        uint16_t a = at;
        for (uint8_t b : bytes) memory.bytes[a++] = b;
        cpu.PC = at;
    }
};

// Mnemonic texts in opcode order: the low four bits of 0x20..0x2F and of 0x10 0x21..0x2F pick the row;
// LBRA is the separate opcode 0x16.
constexpr const char* kShortBranch[16] = {"bra", "brn", "bhi", "bls", "bcc/bhs", "bcs/blo", "bne", "beq",
                                          "bvc", "bvs", "bpl", "bmi", "bge",     "blt",     "bgt", "ble"};
constexpr const char* kLongBranch[16] = {"lbra", "lbrn", "lbhi", "lbls", "lbcc/lbhs", "lbcs/lblo",
                                         "lbne", "lbeq", "lbvc", "lbvs", "lbpl",      "lbmi",
                                         "lbge", "lblt", "lbgt", "lble"};

// For each N Z V C combination, whether the even codes BRA BHI BCC BNE BVC BPL BGE BGT branch ('1').
// The odd code above each of them must branch exactly when the even one does not.
struct FlagCase {
    uint8_t nzvc;
    const char* evenTaken;
};
constexpr FlagCase kFlagCases[] = {
    {0b0000, "11111111"}, {0b0001, "10011111"}, {0b0010, "11110100"}, {0b0011, "10010100"},
    {0b0100, "10101110"}, {0b0101, "10001110"}, {0b0110, "10100100"}, {0b0111, "10000100"},
    {0b1000, "11111000"}, {0b1001, "10011000"}, {0b1010, "11110011"}, {0b1011, "10010011"},
    {0b1100, "10101000"}, {0b1101, "10001000"}, {0b1110, "10100010"}, {0b1111, "10000010"},
};

TEST_F(ControlFlowTest, EveryConditionShortAndLongOverAllSixteenNzvcCombinations) {
    for (const FlagCase& f : kFlagCases) {
        // E F H I carry the complement of N Z V C, so a condition that looks at the wrong bits shows.
        const uint8_t flags = uint8_t((~f.nzvc & 0x0F) << 4 | f.nzvc);
        for (int cond = 0; cond < 16; ++cond) {
            const bool evenTaken = f.evenTaken[cond / 2] == '1';
            const bool taken = cond % 2 == 0 ? evenTaken : !evenTaken;
            for (bool isLong : {false, true}) {
                SCOPED_TRACE(std::string(isLong ? kLongBranch[cond] : kShortBranch[cond]) + " with CC " +
                             hex(flags));
                std::vector<uint8_t> code;
                uint16_t next, target;
                if (!isLong) {
                    code = {uint8_t(0x20 + cond), 0x10};
                    next = 0x1002, target = 0x1012;
                } else if (cond == 0) {
                    code = {0x16, 0x01, 0x00};
                    next = 0x1003, target = 0x1103;
                } else {
                    code = {0x10, uint8_t(0x20 + cond), 0x01, 0x00};
                    next = 0x1004, target = 0x1104;
                }
                load(0x1000, code);
                unpackCC(cpu, flags);
                cpu.S = 0x0800;
                cpu.EA = 0xBEEF;
                step();
                EXPECT_EQ(cpu.PC, taken ? target : next);
                EXPECT_EQ(cc(), flags);
                EXPECT_EQ(cpu.EA, 0xBEEF);
                EXPECT_EQ(cpu.S, 0x0800);
                EXPECT_EQ(description(), std::string(isLong ? kLongBranch[cond] : kShortBranch[cond]) +
                                             (isLong ? " $hhhh (Relative)" : " $hh (Relative)"));
            }
        }
    }
}

// Targets count from the byte after the branch and wrap at 16 bits.
struct OffsetCase {
    const char* name;
    uint16_t at;
    std::vector<uint8_t> code;
    uint8_t z;
    uint16_t pc;
};
const OffsetCase kOffsets[] = {
    {"bra -2 lands on itself", 0x1000, {0x20, 0xFE}, 0, 0x1000},
    {"bra +127", 0x1000, {0x20, 0x7F}, 0, 0x1081},
    {"bra -128", 0x1000, {0x20, 0x80}, 0, 0x0F82},
    {"bra forward across 0xffff", 0xFFF0, {0x20, 0x20}, 0, 0x0012},
    {"bra backward across 0x0000", 0x0002, {0x20, 0xF0}, 0, 0xFFF4},
    {"bra whose offset byte sits at 0x0000", 0xFFFF, {0x20, 0x02}, 0, 0x0003},
    {"brn still consumes its offset", 0x1000, {0x21, 0xFE}, 0, 0x1002},
    {"lbra across 0xffff", 0xFFF0, {0x16, 0x01, 0x00}, 0, 0x00F3},
    {"lbra 0x8000 is the farthest back", 0x1000, {0x16, 0x80, 0x00}, 0, 0x9003},
    {"lbra 0x7fff is the farthest forward", 0x1000, {0x16, 0x7F, 0xFF}, 0, 0x9002},
    {"lbra -3 lands on itself", 0x1000, {0x16, 0xFF, 0xFD}, 0, 0x1000},
    {"lbrn consumes both offset bytes", 0x1000, {0x10, 0x21, 0x12, 0x34}, 0, 0x1004},
    {"lbeq not taken leaves PC after its four bytes", 0x2000, {0x10, 0x27, 0x12, 0x34}, 0, 0x2004},
    {"lbeq taken back onto itself", 0x2000, {0x10, 0x27, 0xFF, 0xFC}, 1, 0x2000},
    {"lbeq taken across 0x0000", 0x0010, {0x10, 0x27, 0xF0, 0x00}, 1, 0xF014},
};

TEST_F(ControlFlowTest, OffsetsAreSignedAndWrapAt16Bits) {
    for (const OffsetCase& c : kOffsets) {
        SCOPED_TRACE(c.name);
        load(c.at, c.code);
        cpu.Z = c.z;
        step();
        EXPECT_EQ(cpu.PC, c.pc);
    }
}

// A call pushes the address after itself (low byte first, so it lies big-endian at S) and branches;
// the RTS at the target pulls it back and leaves S where it started.
struct CallCase {
    const char* name;
    uint16_t at;
    std::vector<uint8_t> code;
    uint16_t s;
    uint16_t target;
    const char* text;
};
const CallCase kCalls[] = {
    {"bsr forward", 0x1000, {0x8D, 0x10}, 0x0800, 0x1012, "bsr $hh (Relative)"},
    {"bsr back onto itself", 0x1000, {0x8D, 0xFE}, 0x0800, 0x1000, "bsr $hh (Relative)"},
    {"bsr with S at 0x0001 pushes through 0x0000 to 0xffff",
     0x1232,
     {0x8D, 0x20},
     0x0001,
     0x1254,
     "bsr $hh (Relative)"},
    {"lbsr forward", 0x1000, {0x17, 0x10, 0x00}, 0x0800, 0x2003, "lbsr $hhhh (Relative)"},
    {"lbsr backward", 0x1000, {0x17, 0xF0, 0x00}, 0x0800, 0x0003, "lbsr $hhhh (Relative)"},
    {"lbsr across 0xffff", 0xFFF0, {0x17, 0x01, 0x00}, 0x0800, 0x00F3, "lbsr $hhhh (Relative)"},
    {"lbsr with S at 0x0000", 0x1000, {0x17, 0x00, 0x10}, 0x0000, 0x1013, "lbsr $hhhh (Relative)"},
};

TEST_F(ControlFlowTest, BsrAndLbsrPushTheReturnAddressAndRtsPullsIt) {
    for (const CallCase& c : kCalls) {
        SCOPED_TRACE(c.name);
        const uint16_t back = uint16_t(c.at + c.code.size());
        load(c.at, c.code);
        cpu.S = c.s;
        unpackCC(cpu, 0xA5);
        cpu.EA = 0xBEEF;
        step();
        EXPECT_EQ(cpu.PC, c.target);
        EXPECT_EQ(cpu.S, uint16_t(c.s - 2));
        EXPECT_EQ(memory.bytes[uint16_t(c.s - 2)], back >> 8);
        EXPECT_EQ(memory.bytes[uint16_t(c.s - 1)], back & 0xFF);
        EXPECT_EQ(description(), c.text);

        memory.bytes[c.target] = 0x39;  // RTS
        step();
        EXPECT_EQ(cpu.PC, back);
        EXPECT_EQ(cpu.S, c.s);
        EXPECT_EQ(description(), "rts  (Inherent)");
        EXPECT_EQ(cc(), 0xA5);
        EXPECT_EQ(cpu.EA, 0xBEEF);
    }
}

// JMP and JSR share one row per addressing form; JSR also pushes the return address, starting from S
// as the addressing step left it.
enum class Mode { Direct, Extended, Indexed };
struct JumpCase {
    const char* text;  // the description after the mnemonic
    Mode mode;
    std::vector<uint8_t> operand;  // the bytes after the opcode
    uint16_t at = 0x3000;
    uint8_t dp = 0, a = 0, b = 0;
    uint16_t x = 0, y = 0, u = 0, s = 0x0800;
    uint16_t pointerAt = 0, pointer = 0;  // a word in memory for the indirect forms (pointerAt 0: none)
    uint16_t target = 0, xAfter = 0, sAfter = 0x0800;
};
const JumpCase kJumps[] = {
    {.text = " $hh (Direct)", .mode = Mode::Direct, .operand = {0x09}, .dp = 0xFE, .target = 0xFE09},
    {.text = " $hhhh (Extended)", .mode = Mode::Extended, .operand = {0x12, 0x34}, .target = 0x1234},
    {.text = " $hhhh (Extended)",  // the return address goes to 0xffff and 0x0000
     .mode = Mode::Extended,
     .operand = {0x12, 0x34},
     .s = 0x0001,
     .target = 0x1234,
     .sAfter = 0x0001},
    {.text = " ,X\x81\x40/ X / 0,X (Indexed (Non Ind.) 0-Ofs)",
     .mode = Mode::Indexed,
     .operand = {0x84},
     .x = 0x4000,
     .target = 0x4000,
     .xAfter = 0x4000},
    {.text = " ,X+ (Indexed (Non Ind.) Auto Inc +1)",
     .mode = Mode::Indexed,
     .operand = {0x80},
     .x = 0x4000,
     .target = 0x4000,
     .xAfter = 0x4001},
    {.text = " ,--X (Indexed (Non Ind.) Auto Dec -2)",
     .mode = Mode::Indexed,
     .operand = {0x83},
     .x = 0x4000,
     .target = 0x3FFE,
     .xAfter = 0x3FFE},
    {.text = " n,X (Indexed (Non Ind.) Con.5-Ofs)",
     .mode = Mode::Indexed,
     .operand = {0x1F},
     .x = 0x4000,
     .target = 0x3FFF,
     .xAfter = 0x4000},
    {.text = " B,Y (Indexed (Non Ind.) B-Ofs)",
     .mode = Mode::Indexed,
     .operand = {0xA5},
     .b = 0x80,
     .y = 0x4000,
     .target = 0x3F80},
    // PC-relative targets count from the byte after the instruction, the address JSR pushes.
    {.text = " n,PCR (Indexed (Non Ind.) PCR8-Ofs)",
     .mode = Mode::Indexed,
     .operand = {0x8C, 0x10},
     .target = 0x3013},
    {.text = " n,PCR (Indexed (Non Ind.) PCR16-Ofs)",
     .mode = Mode::Indexed,
     .operand = {0x8D, 0xFF, 0x00},
     .target = 0x2F04},
    // The target is read at the old S; JSR then pushes over that very pointer.
    {.text = " [,S++] (Indexed Indirect Auto Inc +2)",
     .mode = Mode::Indexed,
     .operand = {0xF1},
     .at = 0x3001,
     .s = 0x0F00,
     .pointerAt = 0x0F00,
     .pointer = 0x2000,
     .target = 0x2000,
     .sAfter = 0x0F02},
    {.text = " ,-S (Indexed (Non Ind.) Auto Dec -1)",
     .mode = Mode::Indexed,
     .operand = {0xE2},
     .s = 0x0F00,
     .target = 0x0EFF,
     .sAfter = 0x0EFF},
    {.text = " [D,U] (Indexed Indirect D-Ofs)",
     .mode = Mode::Indexed,
     .operand = {0xDB},
     .a = 0x01,
     .u = 0x2000,
     .pointerAt = 0x2100,
     .pointer = 0x6543,
     .target = 0x6543},
    {.text = " [$hhhh] (Extended Indirect)",
     .mode = Mode::Indexed,
     .operand = {0x9F, 0x20, 0x00},
     .pointerAt = 0x2000,
     .pointer = 0x5678,
     .target = 0x5678},
};

struct JumpOpcodes {
    const char* mnemonic;
    uint8_t direct, extended, indexed;
    bool pushes;
};
constexpr JumpOpcodes kJumpOpcodes[] = {{"jmp", 0x0E, 0x7E, 0x6E, false}, {"jsr", 0x9D, 0xBD, 0xAD, true}};

TEST_F(ControlFlowTest, JmpAndJsrGoToTheEffectiveAddress) {
    for (const JumpOpcodes& op : kJumpOpcodes) {
        for (const JumpCase& c : kJumps) {
            SCOPED_TRACE(op.mnemonic + std::string(c.text) + " at " + hex(c.at) + " with S " + hex(c.s));
            std::vector<uint8_t> code{c.mode == Mode::Direct     ? op.direct
                                      : c.mode == Mode::Extended ? op.extended
                                                                 : op.indexed};
            code.insert(code.end(), c.operand.begin(), c.operand.end());
            const uint16_t back = uint16_t(c.at + code.size());
            load(c.at, code);
            if (c.pointerAt != 0) poke(c.pointerAt, {uint8_t(c.pointer >> 8), uint8_t(c.pointer)});
            cpu.DP = c.dp, cpu.A = c.a, cpu.B = c.b;
            cpu.X = c.x, cpu.Y = c.y, cpu.U = c.u, cpu.S = c.s;
            unpackCC(cpu, 0x5A);
            step();
            EXPECT_EQ(cpu.PC, c.target);
            EXPECT_EQ(cpu.EA, c.target);
            EXPECT_EQ(cpu.X, c.xAfter);
            EXPECT_EQ(cpu.Y, c.y);
            EXPECT_EQ(cpu.U, c.u);
            EXPECT_EQ(cc(), 0x5A);
            EXPECT_EQ(description(), op.mnemonic + std::string(c.text));
            if (op.pushes) {
                EXPECT_EQ(cpu.S, uint16_t(c.sAfter - 2));
                EXPECT_EQ(word(cpu.S), back) << "return address on the stack";
            } else {
                EXPECT_EQ(cpu.S, c.sAfter);
            }
        }
    }
}

// Codes of this family that the decoder refuses: only the code bytes are consumed, one line goes to
// the console, and nothing else changes.
struct RefusedCase {
    std::vector<uint8_t> code;
    const char* line;
};
const RefusedCase kRefused[] = {
    {{0x10, 0x20, 0x12, 0x34}, "ERROR in dec_exec : 1002 00001020\n"},  // LBRA exists only as 0x16
    {{0x10, 0x16, 0x12, 0x34}, "ERROR in dec_exec : 1002 00001016\n"},
    {{0x10, 0x17, 0x12, 0x34}, "ERROR in dec_exec : 1002 00001017\n"},
    {{0x6E, 0x87, 0x12, 0x34}, "ERROR in dec_exec : 1002 00006e87\n"},
    {{0xAD, 0x8F, 0x12, 0x34}, "ERROR in dec_exec : 1002 0000ad8f\n"},
    {{0xAD, 0x90, 0x12, 0x34}, "ERROR in dec_exec : 1002 0000ad90\n"},  // [,X+] has no indirect form
    {{0x6E, 0xAC, 0x12, 0x34}, "ERROR in dec_exec : 1002 00006eac\n"},  // PC-relative only with field 00
};

TEST_F(ControlFlowTest, RefusedBranchAndJumpCodesChangeNothing) {
    for (const RefusedCase& c : kRefused) {
        SCOPED_TRACE(c.line);
        console.str("");
        load(0x0FFF, {0x12});  // a NOP first, so there is a description to keep
        step();
        load(0x1000, c.code);
        cpu.S = 0x0800, cpu.X = 0x4000, cpu.EA = 0xBEEF;
        unpackCC(cpu, 0xFF);
        step();
        EXPECT_EQ(console.str(), c.line);
        EXPECT_EQ(cpu.PC, 0x1002);
        EXPECT_EQ(cpu.S, 0x0800);
        EXPECT_EQ(cpu.X, 0x4000);
        EXPECT_EQ(cpu.EA, 0xBEEF);
        EXPECT_EQ(cc(), 0xFF);
        EXPECT_EQ(description(), "nop  (Inherent)");
    }
}

}  // namespace
}  // namespace ferrox
