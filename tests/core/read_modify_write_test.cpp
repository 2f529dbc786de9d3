// The single-operand operations NEG COM LSR ROR ASR ASL ROL DEC INC TST CLR. One table of operand cases
// runs through the A form, the B form and the memory forms, which must compute alike.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/core/cpu_fixture.h"

namespace ferrox {
namespace {

constexpr uint8_t K = 2;  // in a Flags row: the flag keeps its value

constexpr uint16_t kStaleEA = 0xBEEF;  // left by some earlier instruction
constexpr uint16_t kOrigin = 0x1000;   // where each instruction is placed

struct ReadModifyWrite : testing::CpuFixture {
    // A board with known registers: DP = 0x20, X = 0x4000, Y = 0x4100, U = 0x4200, S = 0x4300, and the
    // pointer at 0x5000 holding 0x5100.
    void resetBoard() {
        memory.bytes.fill(0);
        cpu.A = 0xA5, cpu.B = 0x5A;
        cpu.DP = 0x20;
        cpu.X = 0x4000, cpu.Y = 0x4100, cpu.U = 0x4200, cpu.S = 0x4300;
        cpu.EA = kStaleEA;
        poke(0x5000, {0x51, 0x00});
    }
    // E, F, H, I and every flag the row keeps start at `kept`; a flag the row writes starts opposite to
    // the value it must end with, so a missing write shows up; C starts as the carry-in.
    void presetFlags(uint8_t kept, Flags f, uint8_t cIn) {
        auto start = [kept](uint8_t want) { return uint8_t(want == K ? kept : !want); };
        cpu.E = cpu.F = cpu.H = cpu.I = kept;
        cpu.N = start(f.n), cpu.Z = start(f.z), cpu.V = start(f.v);
        cpu.C = cIn;
    }
    static uint8_t expectedCC(uint8_t kept, Flags f, uint8_t cIn) {
        auto end = [kept](uint8_t want) { return want == K ? kept : want; };
        const uint8_t c = f.c == K ? cIn : f.c;
        return uint8_t(kept * 0xF0 | end(f.n) << 3 | end(f.z) << 2 | end(f.v) << 1 | c);
    }
};

// The low nibble of the opcode: direct 0x0n, on A 0x4n, on B 0x5n, indexed 0x6n, extended 0x7n.
struct Op {
    const char* name;
    uint8_t column;
};
constexpr Op kNeg{"neg", 0x0}, kCom{"com", 0x3}, kLsr{"lsr", 0x4}, kRor{"ror", 0x6}, kAsr{"asr", 0x7},
    kAsl{"asl", 0x8}, kRol{"rol", 0x9}, kDec{"dec", 0xA}, kInc{"inc", 0xC}, kTst{"tst", 0xD},
    kClr{"clr", 0xF};

// M goes in with C = cIn; r is what the operand's place holds afterwards (TST leaves M there).
struct Case {
    Op op;
    uint8_t m, cIn, r;
    Flags f;
};
constexpr Case kCases[] = {
    // NEG: V only for 0x80, C whenever M is not zero.
    {kNeg, 0x00, 1, 0x00, {.z = 1}},
    {kNeg, 0x01, 0, 0xFF, {.n = 1, .c = 1}},
    {kNeg, 0x80, 0, 0x80, {.n = 1, .v = 1, .c = 1}},
    {kNeg, 0xFF, 0, 0x01, {.c = 1}},
    {kNeg, 0x7F, 0, 0x81, {.n = 1, .c = 1}},
    // COM: V cleared, C left exactly as it was.
    {kCom, 0xFF, 0, 0x00, {.z = 1, .c = K}},
    {kCom, 0xFF, 1, 0x00, {.z = 1, .c = K}},
    {kCom, 0x00, 0, 0xFF, {.n = 1, .c = K}},
    {kCom, 0x5A, 1, 0xA5, {.n = 1, .c = K}},
    // LSR: 0 into bit 7, bit 0 into C, V kept.
    {kLsr, 0x01, 0, 0x00, {.z = 1, .v = K, .c = 1}},
    {kLsr, 0x80, 1, 0x40, {.v = K}},
    {kLsr, 0xFF, 0, 0x7F, {.v = K, .c = 1}},
    // ROR: old C into bit 7, bit 0 into C, V kept.
    {kRor, 0x01, 0, 0x00, {.z = 1, .v = K, .c = 1}},
    {kRor, 0x00, 1, 0x80, {.n = 1, .v = K}},
    {kRor, 0xFF, 1, 0xFF, {.n = 1, .v = K, .c = 1}},
    {kRor, 0xAA, 0, 0x55, {.v = K}},
    // ASR: bit 7 stays, bit 0 into C, V kept.
    {kAsr, 0x80, 0, 0xC0, {.n = 1, .v = K}},
    {kAsr, 0x81, 0, 0xC0, {.n = 1, .v = K, .c = 1}},
    {kAsr, 0x01, 0, 0x00, {.z = 1, .v = K, .c = 1}},
    {kAsr, 0x7E, 1, 0x3F, {.v = K}},
    // ASL: 0 into bit 0, bit 7 into C, V = bit 7 XOR bit 6 of M.
    {kAsl, 0x80, 0, 0x00, {.z = 1, .v = 1, .c = 1}},
    {kAsl, 0x40, 0, 0x80, {.n = 1, .v = 1}},
    {kAsl, 0xC0, 0, 0x80, {.n = 1, .c = 1}},
    {kAsl, 0x00, 1, 0x00, {.z = 1}},
    {kAsl, 0x3F, 0, 0x7E, {}},
    {kAsl, 0x08, 0, 0x10, {}},  // a carry out of bit 3, which H does not record
    // ROL: old C into bit 0, bit 7 into C, V as ASL.
    {kRol, 0x80, 0, 0x00, {.z = 1, .v = 1, .c = 1}},
    {kRol, 0x00, 1, 0x01, {}},
    {kRol, 0xC0, 1, 0x81, {.n = 1, .c = 1}},
    {kRol, 0x40, 0, 0x80, {.n = 1, .v = 1}},
    // DEC and INC: V only at the signed boundary, C kept.
    {kDec, 0x80, 0, 0x7F, {.v = 1, .c = K}},
    {kDec, 0x00, 1, 0xFF, {.n = 1, .c = K}},
    {kDec, 0x01, 0, 0x00, {.z = 1, .c = K}},
    {kDec, 0x81, 1, 0x80, {.n = 1, .c = K}},
    {kInc, 0x7F, 0, 0x80, {.n = 1, .v = 1, .c = K}},
    {kInc, 0xFF, 1, 0x00, {.z = 1, .c = K}},
    {kInc, 0xFF, 0, 0x00, {.z = 1, .c = K}},
    {kInc, 0x80, 1, 0x81, {.n = 1, .c = K}},
    // TST: flags from M, V cleared, C kept, nothing written.
    {kTst, 0x80, 0, 0x80, {.n = 1, .c = K}},
    {kTst, 0x00, 1, 0x00, {.z = 1, .c = K}},
    {kTst, 0x7F, 1, 0x7F, {.c = K}},
    // CLR: always zero with Z; C cleared even when it was 1.
    {kClr, 0x55, 1, 0x00, {.z = 1}},
    {kClr, 0x80, 0, 0x00, {.z = 1}},
};

enum class Target { A, B, Memory };

// Where the operand lies, with the board of resetBoard.
struct Placement {
    const char* name;
    Target target;
    uint8_t row;                // the opcode's high nibble
    std::vector<uint8_t> tail;  // bytes after the opcode
    uint16_t ea;                // the operand's address (memory forms)
    uint16_t xAfter;
};
const Placement kPlacements[] = {
    {"on A", Target::A, 0x40, {}, 0, 0x4000},
    {"on B", Target::B, 0x50, {}, 0, 0x4000},
    {"<$40 (DP=$20)", Target::Memory, 0x00, {0x40}, 0x2040, 0x4000},
    {"$3456", Target::Memory, 0x70, {0x34, 0x56}, 0x3456, 0x4000},
    {",X", Target::Memory, 0x60, {0x84}, 0x4000, 0x4000},
    {"15,Y", Target::Memory, 0x60, {0x2F}, 0x410F, 0x4000},
    {"-2,S", Target::Memory, 0x60, {0xE8, 0xFE}, 0x42FE, 0x4000},
    {",X+", Target::Memory, 0x60, {0x80}, 0x4000, 0x4001},
    {"[$5000]", Target::Memory, 0x60, {0x9F, 0x50, 0x00}, 0x5100, 0x4000},
};

TEST_F(ReadModifyWrite, EachCaseComputesAlikeOnAOnBAndInMemory) {
    for (const Case& k : kCases) {
        for (const Placement& p : kPlacements) {
            for (const uint8_t kept : {0, 1}) {
                SCOPED_TRACE(std::string(k.op.name) + " " + p.name + " m=" + hex(k.m) + " c=" + hex(k.cIn) +
                             " kept flags=" + hex(kept));
                resetBoard();
                const std::vector<uint8_t> code = [&] {
                    std::vector<uint8_t> c{uint8_t(p.row | k.op.column)};
                    c.insert(c.end(), p.tail.begin(), p.tail.end());
                    return c;
                }();
                program(kOrigin, code);
                if (p.target == Target::A) cpu.A = k.m;
                if (p.target == Target::B) cpu.B = k.m;
                if (p.target == Target::Memory) poke(p.ea, {k.m});
                presetFlags(kept, k.f, k.cIn);
                Memory expectedMemory = memory;
                Regs expected = regsOf(cpu);

                step();

                if (p.target == Target::A) expected.d = uint16_t(k.r << 8 | 0x5A);
                if (p.target == Target::B) expected.d = uint16_t(0xA500 | k.r);
                if (p.target == Target::Memory) {
                    expectedMemory.bytes[p.ea] = k.r;
                    expected.ea = p.ea;
                    EXPECT_EQ(hex(memory.bytes[p.ea]), hex(k.r));
                }
                expected.x = p.xAfter;
                expected.pc = uint16_t(kOrigin + code.size());
                EXPECT_EQ(regsText(regsOf(cpu)), regsText(expected));
                EXPECT_EQ(ccText(cc()), ccText(expectedCC(kept, k.f, k.cIn)));
                EXPECT_TRUE(memory.bytes == expectedMemory.bytes) << "a byte other than the operand changed";
            }
        }
    }
}

// The eight bits and C rotate as one nine-bit value: nine rotates in one direction bring both back, and
// no fewer do for these starting patterns.
struct RotateCase {
    const char* name;
    std::vector<uint8_t> code;
    Target target;
    uint8_t m, c;
};
const RotateCase kRotates[] = {
    {"rora", {0x46}, Target::A, 0x5A, 1},
    {"rolb", {0x59}, Target::B, 0x01, 0},
    {"ror $3456", {0x76, 0x34, 0x56}, Target::Memory, 0x80, 0},
    {"rol ,X", {0x69, 0x84}, Target::Memory, 0xF0, 1},
};

TEST_F(ReadModifyWrite, NineRotatesRestoreOperandAndCarry) {
    for (const RotateCase& k : kRotates) {
        SCOPED_TRACE(k.name);
        resetBoard();
        cpu.X = 0x3456;  // the memory forms both work on 0x3456
        uint8_t& operand = k.target == Target::A   ? cpu.A
                           : k.target == Target::B ? cpu.B
                                                   : memory.bytes[0x3456];
        operand = k.m;
        cpu.C = k.c;
        for (int i = 1; i <= 9; ++i) {
            program(kOrigin, k.code);
            step();
            const bool back = operand == k.m && cpu.C == k.c;
            EXPECT_EQ(back, i == 9) << "after rotate " << i << ": " << hex(operand) << " C=" << int(cpu.C);
        }
    }
}

// Memory forms at the edges of the address space and with a moving index register: exactly one byte, the
// one at EA, changes. Memory is filled with 0xEE so that a neighbour written by mistake shows.
struct EdgeCase {
    const char* name;
    std::vector<uint8_t> code;
    uint16_t x;
    std::vector<std::pair<uint16_t, uint8_t>> pokes;  // the operand and any pointer
    uint16_t ea;
    uint8_t r;
    uint16_t xAfter;
    Flags f;
};
// clang-format off
const EdgeCase kEdges[] = {
    //                                     x       pokes             ea      r     x'      flags
    {"inc $10FF",     {0x7C, 0x10, 0xFF}, 0x4000, {{0x10FF, 0xFF}}, 0x10FF, 0x00, 0x4000, {.z = 1}},
    {"dec $FFFF",     {0x7A, 0xFF, 0xFF}, 0x4000, {{0xFFFF, 0x00}}, 0xFFFF, 0xFF, 0x4000, {.n = 1}},
    {"inc ,X+",       {0x6C, 0x80},       0x2000, {{0x2000, 0x41}}, 0x2000, 0x42, 0x2001, {}},
    {"neg ,X+ wraps", {0x60, 0x80},       0xFFFF, {{0xFFFF, 0x01}}, 0xFFFF, 0xFF, 0x0000, {.n = 1, .c = 1}},
    {"com ,-X",       {0x63, 0x82},       0x2000, {{0x1FFF, 0x0F}}, 0x1FFF, 0xF0, 0x1FFF, {.n = 1}},
    {"clr 15,X",      {0x6F, 0x0F},       0xFFF0, {{0xFFFF, 0x80}}, 0xFFFF, 0x00, 0xFFF0, {.z = 1}},
    {"asl [,X++]",    {0x68, 0x91},       0x3000,
                      {{0x3000, 0x60}, {0x3001, 0x00}, {0x6000, 0x21}}, 0x6000, 0x42, 0x3002, {}},
    {"lsr [$FFFF]",   {0x64, 0x9F, 0xFF, 0xFF}, 0x4000,
                      {{0xFFFF, 0x30}, {0x0000, 0x00}, {0x3000, 0x02}}, 0x3000, 0x01, 0x4000, {.v = K}},
};
// clang-format on

TEST_F(ReadModifyWrite, MemoryFormsWrapAndWriteOnlyTheOperand) {
    for (const EdgeCase& k : kEdges) {
        SCOPED_TRACE(k.name);
        resetBoard();
        memory.bytes.fill(0xEE);
        cpu.X = k.x;
        for (const auto& [at, value] : k.pokes) memory.bytes[at] = value;
        program(kOrigin, k.code);
        presetFlags(0, k.f, 0);
        Memory expected = memory;
        expected.bytes[k.ea] = k.r;

        step();

        EXPECT_EQ(hex(memory.bytes[k.ea]), hex(k.r));
        EXPECT_TRUE(memory.bytes == expected.bytes) << "a byte other than the operand changed";
        EXPECT_EQ(cpu.EA, k.ea);
        EXPECT_EQ(cpu.X, k.xAfter);
        EXPECT_EQ(ccText(cc()), ccText(expectedCC(0, k.f, 0)));
    }
}

// The gaps in these rows of the opcode map are no instructions: the error line, and nothing else moves.
// The indexed row's gaps still take their postbyte.
TEST_F(ReadModifyWrite, GapsInTheRowsAreUnsupported) {
    constexpr uint8_t kGaps[] = {0x01, 0x02, 0x05, 0x0B, 0x41, 0x42, 0x45, 0x4B, 0x4E, 0x51, 0x52,
                                 0x55, 0x5B, 0x5E, 0x61, 0x62, 0x65, 0x6B, 0x71, 0x72, 0x75, 0x7B};
    for (const uint8_t opcode : kGaps) {
        SCOPED_TRACE(hex(opcode));
        resetBoard();
        const bool indexedRow = (opcode & 0xF0) == 0x60;
        program(kOrigin, {opcode, 0x84, 0x40, 0x00});
        poke(0x2040, {0x33});
        poke(0x4000, {0x33});
        presetFlags(1, {}, 1);
        console.str("");
        cpu.description = 7;  // some earlier instruction's text
        const Memory before = memory;
        Regs expected = regsOf(cpu);
        const uint8_t ccBefore = cc();

        step();

        expected.pc = uint16_t(kOrigin + (indexedRow ? 2 : 1));
        char line[48];
        std::snprintf(line, sizeof line, "ERROR in dec_exec : %04x %08x\n", expected.pc,
                      indexedRow ? unsigned(opcode << 8 | 0x84) : unsigned(opcode));
        EXPECT_EQ(console.str(), line);
        EXPECT_EQ(cpu.description, 7) << "the previous description stays";
        EXPECT_EQ(regsText(regsOf(cpu)), regsText(expected));
        EXPECT_EQ(ccText(cc()), ccText(ccBefore));
        EXPECT_TRUE(memory.bytes == before.bytes);
    }
}

}  // namespace
}  // namespace ferrox
