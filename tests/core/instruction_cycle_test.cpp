// The instruction cycle of the 6809 core: which codes reach an operation, how many bytes each one
// takes from memory, and what an unsupported code leaves behind (one console line, nothing else).
#include "core/instruction_cycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/cpu.h"
#include "tests/core/cpu_fixture.h"

namespace ferrox::testing {
namespace {

// ---- The opcode map as the board's 6809 implements it (SYNC, DAA and CWAI left out) ----

// Page 1 opcodes that reach no operation; 0x10 and 0x11 are the page prefixes.
constexpr uint8_t kPage1Missing[] = {0x01, 0x02, 0x05, 0x0B, 0x13, 0x14, 0x15, 0x18, 0x19, 0x1B, 0x38, 0x3C,
                                     0x3E, 0x41, 0x42, 0x45, 0x4B, 0x4E, 0x51, 0x52, 0x55, 0x5B, 0x5E, 0x61,
                                     0x62, 0x65, 0x6B, 0x71, 0x72, 0x75, 0x7B, 0x87, 0x8F, 0xC7, 0xCD, 0xCF};
// Behind 0x10: long branches, SWI2, CMPD/CMPY/LDY/STY/LDS/STS.
constexpr uint8_t kPage2[] = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D,
                              0x2E, 0x2F, 0x3F, 0x83, 0x8C, 0x8E, 0x93, 0x9C, 0x9E, 0x9F, 0xA3, 0xAC, 0xAE,
                              0xAF, 0xB3, 0xBC, 0xBE, 0xBF, 0xCE, 0xDE, 0xDF, 0xEE, 0xEF, 0xFE, 0xFF};
// Behind 0x11: SWI3, CMPU, CMPS.
constexpr uint8_t kPage3[] = {0x3F, 0x83, 0x8C, 0x93, 0x9C, 0xA3, 0xAC, 0xB3, 0xBC};
// Indexed postbytes with no addressing form: modes 7, A, E; mode F but [n16]; ,R+ and ,-R indirect;
// PC-relative with a register field other than 00.
constexpr uint8_t kIndexedRejected[] = {
    0x87, 0x8A, 0x8E, 0x8F, 0x90, 0x92, 0x97, 0x9A, 0x9E,                                //
    0xA7, 0xAA, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB2, 0xB7, 0xBA, 0xBC, 0xBD, 0xBE, 0xBF,  //
    0xC7, 0xCA, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD2, 0xD7, 0xDA, 0xDC, 0xDD, 0xDE, 0xDF,  //
    0xE7, 0xEA, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF2, 0xF7, 0xFA, 0xFC, 0xFD, 0xFE, 0xFF};
// Page 1 immediates that take a word.
constexpr uint8_t kPage1WordImmediates[] = {0x83, 0x8C, 0x8E, 0xC3, 0xCC, 0xCE};

template <std::size_t N>
bool contains(const uint8_t (&set)[N], uint8_t v) {
    return std::find(std::begin(set), std::end(set), v) != std::end(set);
}

constexpr uint32_t kPrefixes[] = {0x00, 0x10, 0x11};  // 0x00: page 1, no prefix byte

enum class Post { None, Indexed, RegisterPair, RegisterList };

// What follows the opcode byte, by its row in the map (the same on every page).
Post postbyteUse(uint8_t op) {
    if (op == 0x1E || op == 0x1F) return Post::RegisterPair;
    if (op >= 0x34 && op <= 0x37) return Post::RegisterList;
    const uint8_t row = op >> 4;
    if ((op >= 0x30 && op <= 0x33) || row == 0x6 || row == 0xA || row == 0xE) return Post::Indexed;
    return Post::None;
}

bool opcodeInMap(uint32_t prefix, uint8_t op) {
    if (prefix == 0x10) return contains(kPage2, op);
    if (prefix == 0x11) return contains(kPage3, op);
    return op != 0x10 && op != 0x11 && !contains(kPage1Missing, op);
}

// EXG/TFR: two different registers of one size. 16-bit D X Y U S PC are 0-5, 8-bit A B CC DP are 8-B.
int registerWidth(int r) { return r <= 5 ? 16 : (r >= 8 && r <= 0xB ? 8 : 0); }
bool registerPairValid(uint8_t pb) {
    const int from = pb >> 4, to = pb & 0xF;
    return from != to && registerWidth(from) != 0 && registerWidth(from) == registerWidth(to);
}

bool postbyteValid(Post use, uint8_t pb) {
    switch (use) {
        case Post::Indexed: return !contains(kIndexedRejected, pb);
        case Post::RegisterPair: return registerPairValid(pb);
        default: return true;
    }
}

// Operand bytes by addressing mode, for an accepted code.
int lengthByMode(uint32_t prefix, uint8_t op, uint8_t pb) {
    switch (postbyteUse(op)) {
        case Post::RegisterPair:
        case Post::RegisterList: return 0;
        case Post::Indexed:
            if (!(pb & 0x80)) return 0;  // 5-bit offset inside the postbyte
            if (pb == 0x9F) return 2;    // [n16]
            switch (pb & 0xF) {
                case 0x8:
                case 0xC: return 1;  // n8,R and n8,PC
                case 0x9:
                case 0xD: return 2;  // n16,R and n16,PC
                default: return 0;
            }
        case Post::None: break;
    }
    const uint8_t row = op >> 4;
    const bool page1 = prefix == 0;
    if (row == 0x9 || row == 0xD || (page1 && row == 0x0)) return 1;                            // direct
    if (row == 0xB || row == 0xF || (page1 && row == 0x7)) return 2;                            // extended
    if (row == 0x8 || row == 0xC) return !page1 || contains(kPage1WordImmediates, op) ? 2 : 1;  // imm, BSR
    if (row == 0x2) return page1 ? 1 : 2;                                                       // branches
    if (op == 0x1A || op == 0x1C) return 1;                                                     // ORCC, ANDCC
    if (op == 0x16 || op == 0x17) return 2;                                                     // LBRA, LBSR
    return 0;                                                                                   // inherent
}

// Indexed rows with a 5-bit offset share one entry; push/pull share one entry for all register lists.
uint32_t maskedByRow(uint32_t code, Post use, uint8_t pb) {
    if (use == Post::Indexed && !(pb & 0x80)) return code & ~uint32_t(0x1F);
    if (use == Post::RegisterList) return code & ~uint32_t(0xFF);
    return code;
}

std::string errorLine(uint16_t pc, uint32_t code) {
    char line[64];
    std::snprintf(line, sizeof line, "ERROR in dec_exec : %04x %08x\n", unsigned(pc), unsigned(code));
    return line;
}

// Everything an instruction may change besides Memory, in one comparable value:
// A B DP X Y U S PC E F H I N Z V C EA description.
std::array<unsigned, 18> registersOf(const Cpu& c) {
    return {c.A, c.B, c.DP, c.X, c.Y, c.U, c.S, c.PC, c.E,
            c.F, c.H, c.I,  c.N, c.Z, c.V, c.C, c.EA, c.description};
}

// Address of the first byte that differs, or -1.
int firstDifference(const Memory& a, const Memory& b) {
    const auto m = std::mismatch(a.bytes.begin(), a.bytes.end(), b.bytes.begin());
    return m.first == a.bytes.end() ? -1 : int(m.first - a.bytes.begin());
}

struct InstructionCycleTest : CpuFixture {
    // A busy machine: every register, flag and memory byte holds something, so that a stray write shows.
    void busy(uint16_t description) {
        static const Memory kPattern = [] {
            Memory m;
            for (std::size_t a = 0; a < m.bytes.size(); ++a) m.bytes[a] = uint8_t(a * 7 + (a >> 8));
            return m;
        }();
        memory = kPattern;
        cpu.A = 0x12, cpu.B = 0x34, cpu.DP = 0x56;
        cpu.X = 0x789A, cpu.Y = 0xBCDE, cpu.U = 0x4000, cpu.S = 0x6000;
        unpackCC(cpu, 0xA5);
        cpu.EA = 0x1357;
        cpu.description = description;
        console.str("");
    }

    // Runs bytes already placed at PC as an unsupported code and checks that only PC moved.
    void expectUnsupported(uint16_t pcAfter, const std::string& line) {
        const Memory memoryBefore = memory;
        auto expected = registersOf(cpu);
        expected[7] = pcAfter;
        const DecodedInstruction d = step();
        EXPECT_EQ(d.operand, 0) << "no operand byte is fetched";
        EXPECT_EQ(console.str(), line);
        EXPECT_EQ(registersOf(cpu), expected) << "A B DP X Y U S PC E F H I N Z V C EA description";
        EXPECT_EQ(firstDifference(memory, memoryBefore), -1) << "first memory byte written";
    }
};

// ---- The whole map, every page and every postbyte ----

TEST_F(InstructionCycleTest, EveryCodeOfEveryPageIsAcceptedExactlyAsMapped) {
    constexpr uint16_t kAt = 0x2000;
    constexpr uint16_t kStaleText = 5;  // a real text left by some earlier instruction
    for (uint32_t prefix : kPrefixes) {
        int acceptedOpcodes = 0;
        for (int o = 0; o < 256; ++o) {
            const uint8_t op = uint8_t(o);
            if (prefix == 0 && isPagePrefix(op)) continue;
            const uint32_t opcodeCode = prefix << 8 | op;
            const Post use = postbyteUse(op);
            EXPECT_EQ(hasPostbyte(opcodeCode), use != Post::None) << std::hex << "opcode 0x" << opcodeCode;

            int acceptedForms = 0;
            for (int p = 0; p < (use == Post::None ? 1 : 256); ++p) {
                const uint8_t pb = uint8_t(p);
                const uint32_t code = use == Post::None ? opcodeCode : opcodeCode << 8 | pb;
                SCOPED_TRACE(::testing::Message() << std::hex << "code 0x" << code);
                const bool accepted = opcodeInMap(prefix, op) && postbyteValid(use, pb);
                const int length = accepted ? lengthByMode(prefix, op, pb) : 0;
                acceptedForms += accepted;

                EXPECT_EQ(isAccepted(code), accepted);
                EXPECT_EQ(operandLength(code), length);
                const uint32_t masked = maskedByRow(code, use, pb);
                EXPECT_EQ(maskedCode(code), masked);

                // The same code fetched from memory, followed by two recognisable operand bytes.
                busy(accepted ? 0 : kStaleText);
                uint16_t a = kAt;
                if (prefix) memory.bytes[a++] = uint8_t(prefix);
                memory.bytes[a++] = op;
                if (use != Post::None) memory.bytes[a++] = pb;
                poke(a, {0x5A, 0xC3});
                cpu.PC = kAt;
                if (!accepted) {
                    expectUnsupported(a, errorLine(a, masked));
                    continue;
                }
                const DecodedInstruction d = decodeInstruction(cpu);
                EXPECT_EQ(d.code, code);
                EXPECT_EQ(d.postbyte, use == Post::None ? 0 : pb);
                EXPECT_EQ(d.operand, length == 2 ? 0x5AC3 : length == 1 ? 0x5A : 0);
                EXPECT_EQ(cpu.PC, a + length);
                dec_exec(cpu, d);
                EXPECT_EQ(console.str(), "");
                EXPECT_STRNE(description().c_str(), "") << "an accepted code names itself";
            }
            if (acceptedForms > 0) ++acceptedOpcodes;
            if (!opcodeInMap(prefix, op)) continue;
            const int formsExpected = use == Post::Indexed        ? 205
                                      : use == Post::RegisterPair ? 42
                                      : use == Post::RegisterList ? 256
                                                                  : 1;
            EXPECT_EQ(acceptedForms, formsExpected) << std::hex << "opcode 0x" << opcodeCode;
        }
        const int opcodesExpected = prefix == 0 ? 218 : prefix == 0x10 ? 38 : 9;
        EXPECT_EQ(acceptedOpcodes, opcodesExpected) << std::hex << "page prefix 0x" << prefix;
    }
}

TEST(InstructionCycle, OnlyTheLowByteSaysPagePrefix) {
    for (uint32_t high : {0x00u, 0x10u, 0x11u, 0xA6u, 0x1234u})
        for (uint32_t low = 0; low < 256; ++low) {
            const uint32_t code = high << 8 | low;
            EXPECT_EQ(isPagePrefix(code), low == 0x10 || low == 0x11) << std::hex << "code 0x" << code;
        }
}

// ---- Fetching: composition, operand order, wrapping ----

TEST_F(InstructionCycleTest, DecodeComposesCodePostbyteAndOperand) {
    struct Case {
        const char* what;
        uint16_t at;
        std::initializer_list<uint8_t> bytes;
        uint32_t code;
        uint8_t postbyte;
        uint16_t operand;
        uint16_t pcAfter;
    };
    const Case kCases[] = {
        {"lda #$42", 0x1000, {0x86, 0x42, 0x99}, 0x86, 0x00, 0x0042, 0x1002},
        {"ldx #$1234 high byte first", 0x1000, {0x8E, 0x12, 0x34}, 0x8E, 0x00, 0x1234, 0x1003},
        {"lbsr: long offset", 0x1000, {0x17, 0xFE, 0x01}, 0x17, 0x00, 0xFE01, 0x1003},
        {"lbrn behind prefix", 0x1000, {0x10, 0x21, 0x80, 0x01}, 0x1021, 0x00, 0x8001, 0x1004},
        {"opcode at 0xFFFF, operand at 0x0000", 0xFFFF, {0x86, 0x42}, 0x86, 0x00, 0x0042, 0x0001},
        {"word operand split by 0xFFFF", 0xFFFE, {0x8E, 0x12, 0x34}, 0x8E, 0x00, 0x1234, 0x0001},
        {"prefix at 0xFFFF", 0xFFFF, {0x10, 0x8E, 0xAB, 0xCD}, 0x108E, 0x00, 0xABCD, 0x0003},
        {"postbyte at 0x0000", 0xFFFF, {0xA6, 0x89, 0x12, 0x34}, 0xA689, 0x89, 0x1234, 0x0003},
        {"prefix twice", 0x1000, {0x10, 0x10, 0x8E, 0x12}, 0x1010, 0x00, 0x0000, 0x1002},
        {"cmpd 5,x", 0x1000, {0x10, 0xA3, 0x05, 0x12}, 0x10A305, 0x05, 0x0000, 0x1003},
        {"lda n8,x", 0x1000, {0xA6, 0x88, 0x7F, 0x12}, 0xA688, 0x88, 0x007F, 0x1003},
        {"lda n16,x", 0x1000, {0xA6, 0x89, 0x12, 0x34}, 0xA689, 0x89, 0x1234, 0x1004},
        {"lda [n16]", 0x1000, {0xA6, 0x9F, 0x12, 0x34}, 0xA69F, 0x9F, 0x1234, 0x1004},
        {"lda with rejected postbyte", 0x2000, {0xA6, 0x87, 0x12, 0x34}, 0xA687, 0x87, 0x0000, 0x2002},
        {"0x61 takes a postbyte", 0x2000, {0x61, 0x84, 0x12}, 0x6184, 0x84, 0x0000, 0x2002},
        {"0x61 with a 5-bit offset", 0x2000, {0x61, 0x12, 0x34}, 0x6112, 0x12, 0x0000, 0x2002},
        {"0x10 0x60 takes a postbyte", 0x2000, {0x10, 0x60, 0x05, 0x12}, 0x106005, 0x05, 0x0000, 0x2003},
        {"cwai takes no operand", 0x1000, {0x3C, 0xEF, 0x84}, 0x3C, 0x00, 0x0000, 0x1001},
        {"tfr x,x", 0x1000, {0x1F, 0x11, 0x12}, 0x1F11, 0x11, 0x0000, 0x1002},
        {"tfr a,b", 0x1000, {0x1F, 0x89, 0x12}, 0x1F89, 0x89, 0x0000, 0x1002},
        {"pshs everything", 0x1000, {0x34, 0xFF, 0x12}, 0x34FF, 0xFF, 0x0000, 0x1002},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        memory = Memory{};
        program(c.at, c.bytes);
        const DecodedInstruction d = decodeInstruction(cpu);
        EXPECT_EQ(d.code, c.code);
        EXPECT_EQ(d.postbyte, c.postbyte);
        EXPECT_EQ(d.operand, c.operand);
        EXPECT_EQ(cpu.PC, c.pcAfter);
    }
}

// ---- The unsupported path ----

TEST_F(InstructionCycleTest, UnsupportedCodesPrintOneLineAndMoveOnlyPc) {
    struct Case {
        const char* what;
        uint16_t at;
        std::initializer_list<uint8_t> bytes;
        uint16_t pcAfter;
        const char* line;
    };
    const Case kCases[] = {
        {"sync", 0x1000, {0x13, 0x12, 0x34}, 0x1001, "ERROR in dec_exec : 1001 00000013\n"},
        {"prefix twice", 0x1000, {0x10, 0x10, 0x12, 0x34}, 0x1002, "ERROR in dec_exec : 1002 00001010\n"},
        {"lda with rejected postbyte",
         0x2000,
         {0xA6, 0x87, 0x12, 0x34},
         0x2002,
         "ERROR in dec_exec : 2002 0000a687\n"},
        {"0x61 ,x", 0x2000, {0x61, 0x84, 0x12, 0x34}, 0x2002, "ERROR in dec_exec : 2002 00006184\n"},
        {"0x61 masked first", 0x2000, {0x61, 0x12, 0x34}, 0x2002, "ERROR in dec_exec : 2002 00006100\n"},
        {"0x10 0x60 masked first",
         0x2000,
         {0x10, 0x60, 0x05, 0x12},
         0x2003,
         "ERROR in dec_exec : 2003 00106000\n"},
        {"0x11 0x34 register list masked",
         0x2000,
         {0x11, 0x34, 0x05, 0x12},
         0x2003,
         "ERROR in dec_exec : 2003 00113400\n"},
        {"cwai", 0x1000, {0x3C, 0xEF, 0x84}, 0x1001, "ERROR in dec_exec : 1001 0000003c\n"},
        {"tfr x,x", 0x1000, {0x1F, 0x11, 0x12}, 0x1002, "ERROR in dec_exec : 1002 00001f11\n"},
        {"exg a,x (mixed sizes)", 0x1000, {0x1E, 0x81, 0x12}, 0x1002, "ERROR in dec_exec : 1002 00001e81\n"},
        {"opcode at 0xFFFF", 0xFFFF, {0x01, 0x12}, 0x0000, "ERROR in dec_exec : 0000 00000001\n"},
        {"prefix at 0xFFFF", 0xFFFF, {0x11, 0x8E, 0x12}, 0x0001, "ERROR in dec_exec : 0001 0000118e\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        busy(5);
        program(c.at, c.bytes);
        expectUnsupported(c.pcAfter, c.line);
    }
}

TEST_F(InstructionCycleTest, AfterCwaiItsOperandByteRunsAsTheNextOpcode) {
    program(0x1000, {0x3C, 0xEF, 0x84});  // cwai #$ef, read as cwai then stu ,x
    cpu.X = 0x3000;
    cpu.U = 0xBEEF;
    step();
    const DecodedInstruction next = step();
    EXPECT_EQ(next.code, 0xEF84u);
    EXPECT_EQ(cpu.PC, 0x1003);
    EXPECT_EQ(word(0x3000), 0xBEEF);
    EXPECT_EQ(console.str(), "ERROR in dec_exec : 1001 0000003c\n");
}

TEST_F(InstructionCycleTest, UnsupportedCodeKeepsThePreviousDescription) {
    program(0x1000, {0x86, 0x01, 0x01});  // lda #$01, then an unsupported opcode
    step();
    ASSERT_EQ(description(), "lda #$hh (Immediate)");
    step();
    EXPECT_EQ(description(), "lda #$hh (Immediate)");
    EXPECT_EQ(console.str(), "ERROR in dec_exec : 1003 00000001\n");
}

// ---- Edge codes that are accepted ----

TEST_F(InstructionCycleTest, IndexedCodeBehindPrefixUsesItsFiveBitOffset) {
    EXPECT_EQ(maskedCode(0x10A305), 0x10A300u);
    program(0x1000, {0x10, 0xA3, 0x05});  // cmpd 5,x
    cpu.X = 0x3000;
    setD(cpu, 0x4242);
    poke(0x3005, {0x42, 0x42});
    step();
    EXPECT_EQ(cpu.EA, 0x3005);
    EXPECT_EQ(cpu.Z, 1);
    EXPECT_EQ(console.str(), "");
}

TEST_F(InstructionCycleTest, TransferBetweenTwoByteRegistersRuns) {
    program(0x1000, {0x1F, 0x89});  // tfr a,b
    cpu.A = 0x5C;
    step();
    EXPECT_EQ(cpu.B, 0x5C);
    EXPECT_EQ(cpu.PC, 0x1002);
    EXPECT_EQ(console.str(), "");
}

// ---- Processor state ----

TEST(ProcessorState, StartsWithEverythingZeroAndNoDescription) {
    Memory memory;
    const Cpu cpu{memory};
    EXPECT_EQ(registersOf(cpu), (std::array<unsigned, 18>{}));
    EXPECT_STREQ(descriptionText(cpu.description), "");
    EXPECT_TRUE(std::all_of(memory.bytes.begin(), memory.bytes.end(), [](uint8_t b) { return b == 0; }));
}

TEST(ProcessorState, ConditionCodesPackAndUnpackBitByBit) {
    struct Flag {
        const char* name;
        uint8_t Cpu::*flag;
        uint8_t bit;
    };
    constexpr Flag kFlags[] = {{"E", &Cpu::E, 0x80}, {"F", &Cpu::F, 0x40}, {"H", &Cpu::H, 0x20},
                               {"I", &Cpu::I, 0x10}, {"N", &Cpu::N, 0x08}, {"Z", &Cpu::Z, 0x04},
                               {"V", &Cpu::V, 0x02}, {"C", &Cpu::C, 0x01}};
    Memory memory;
    Cpu cpu{memory};
    for (const Flag& f : kFlags) {
        SCOPED_TRACE(f.name);
        unpackCC(cpu, 0x00);
        cpu.*f.flag = 1;
        EXPECT_EQ(packCC(cpu), f.bit);
        unpackCC(cpu, uint8_t(~f.bit));
        EXPECT_EQ(cpu.*f.flag, 0);
        EXPECT_EQ(packCC(cpu), uint8_t(~f.bit));
    }

    cpu.E = 1, cpu.F = 0, cpu.H = 1, cpu.I = 0, cpu.N = 1, cpu.Z = 0, cpu.V = 1, cpu.C = 0;
    EXPECT_EQ(packCC(cpu), 0xAA);
    unpackCC(cpu, 0x55);
    const std::array<unsigned, 8> efhinzvc{cpu.E, cpu.F, cpu.H, cpu.I, cpu.N, cpu.Z, cpu.V, cpu.C};
    EXPECT_EQ(efhinzvc, (std::array<unsigned, 8>{0, 1, 0, 1, 0, 1, 0, 1}));
}

}  // namespace
}  // namespace ferrox::testing
