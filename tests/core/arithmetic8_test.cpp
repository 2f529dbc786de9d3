// Eight-bit two-operand arithmetic and logic on A and B: ADD ADC SUB SBC CMP AND BIT OR EOR. One table of
// operand cases runs through both accumulators and every way of reaching the operand byte.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/core/cpu_fixture.h"

namespace ferrox {
namespace {

// E, F, H and I all equal to `untouched`, then N Z V C.
uint8_t ccWith(uint8_t untouched, Flags f) {
    return uint8_t(untouched * 0xF0 | f.n << 3 | f.z << 2 | f.v << 1 | f.c);
}

constexpr uint16_t kStaleEA = 0xBEEF;  // left by some earlier instruction
constexpr uint16_t kOrigin = 0x1000;   // where each instruction is placed

struct Arithmetic8 : testing::CpuFixture {
    // A board with known registers: DP = 0x20, X = 0x4000, Y = 0x4100, U = 0x4200, S = 0x4300, and the
    // pointer at 0x5000 holding 0x5100.
    void resetBoard() {
        memory.bytes.fill(0);
        cpu.A = cpu.B = 0;
        cpu.DP = 0x20;
        cpu.X = 0x4000, cpu.Y = 0x4100, cpu.U = 0x4200, cpu.S = 0x4300;
        cpu.EA = kStaleEA;
        poke(0x5000, {0x51, 0x00});
    }
    // E, F, H and I start at `untouched`; N, Z and V start opposite to what the instruction must leave, so
    // a flag that is not written shows up; C starts as the carry-in.
    void presetFlags(uint8_t untouched, Flags expected, uint8_t cIn) {
        cpu.E = cpu.F = cpu.H = cpu.I = untouched;
        cpu.N = !expected.n, cpu.Z = !expected.z, cpu.V = !expected.v;
        cpu.C = cIn;
    }
};

// Immediate opcodes on A and on B; the direct, indexed and extended forms follow at +0x10, +0x20, +0x30.
struct Op {
    const char* name;
    uint8_t onA, onB;
};
constexpr Op kSub{"sub", 0x80, 0xC0}, kCmp{"cmp", 0x81, 0xC1}, kSbc{"sbc", 0x82, 0xC2},
    kAnd{"and", 0x84, 0xC4}, kBit{"bit", 0x85, 0xC5}, kEor{"eor", 0x88, 0xC8}, kAdc{"adc", 0x89, 0xC9},
    kOr{"or", 0x8A, 0xCA}, kAdd{"add", 0x8B, 0xCB};

// acc and m go in, C holds cIn; r is the accumulator afterwards (CMP and BIT leave it as it was).
struct Case {
    Op op;
    uint8_t acc, m, cIn, r;
    Flags f;
};
constexpr Case kCases[] = {
    // ADD: the carry-in takes no part; C is the carry out of bit 7; Z looks at the 8-bit result only.
    {kAdd, 0x7F, 0x01, 0, 0x80, {.n = 1, .v = 1}},
    {kAdd, 0x80, 0x80, 0, 0x00, {.z = 1, .v = 1, .c = 1}},
    {kAdd, 0xFF, 0x01, 0, 0x00, {.z = 1, .c = 1}},
    {kAdd, 0xFF, 0xFF, 0, 0xFE, {.n = 1, .c = 1}},
    {kAdd, 0x80, 0xFF, 0, 0x7F, {.v = 1, .c = 1}},
    {kAdd, 0x40, 0x40, 0, 0x80, {.n = 1, .v = 1}},
    {kAdd, 0x01, 0x01, 1, 0x02, {}},
    {kAdd, 0x00, 0x00, 1, 0x00, {.z = 1}},
    {kAdd, 0x08, 0x08, 0, 0x10, {}},  // a half carry out of bit 3, which H does not record
    // ADC: the carry-in joins the sum; V still compares the signs of acc and m with the result.
    {kAdc, 0xFF, 0x00, 1, 0x00, {.z = 1, .c = 1}},
    {kAdc, 0x00, 0x7F, 1, 0x80, {.n = 1, .v = 1}},
    {kAdc, 0x7F, 0x00, 1, 0x80, {.n = 1, .v = 1}},
    {kAdc, 0xFF, 0xFF, 1, 0xFF, {.n = 1, .c = 1}},
    {kAdc, 0x80, 0x7F, 1, 0x00, {.z = 1, .c = 1}},
    {kAdc, 0x80, 0x80, 1, 0x01, {.v = 1, .c = 1}},
    {kAdc, 0x01, 0x01, 0, 0x02, {}},
    {kAdc, 0x0F, 0x00, 1, 0x10, {}},
    // SUB: C is the borrow (acc < m unsigned); the carry-in takes no part.
    {kSub, 0x00, 0x01, 0, 0xFF, {.n = 1, .c = 1}},
    {kSub, 0x80, 0x01, 0, 0x7F, {.v = 1}},
    {kSub, 0x7F, 0xFF, 0, 0x80, {.n = 1, .v = 1, .c = 1}},
    {kSub, 0x00, 0x80, 0, 0x80, {.n = 1, .v = 1, .c = 1}},
    {kSub, 0xFF, 0x01, 1, 0xFE, {.n = 1}},
    {kSub, 0x05, 0x05, 1, 0x00, {.z = 1}},
    {kSub, 0x10, 0x01, 0, 0x0F, {}},  // a half borrow, not recorded either
    // SBC: the borrow-in is subtracted too; 0x00 - 0xFF - 1 is exactly -256.
    {kSbc, 0x00, 0xFF, 1, 0x00, {.z = 1, .c = 1}},
    {kSbc, 0x00, 0x00, 1, 0xFF, {.n = 1, .c = 1}},
    {kSbc, 0x80, 0x00, 1, 0x7F, {.v = 1}},
    {kSbc, 0x7F, 0xFF, 1, 0x7F, {.c = 1}},
    {kSbc, 0x10, 0x0F, 1, 0x00, {.z = 1}},
    {kSbc, 0x10, 0x0F, 0, 0x01, {}},
    {kSbc, 0x01, 0x01, 1, 0xFF, {.n = 1, .c = 1}},
    // CMP: flags as SUB, accumulator kept.
    {kCmp, 0x42, 0x42, 0, 0x42, {.z = 1}},
    {kCmp, 0x00, 0x01, 0, 0x00, {.n = 1, .c = 1}},
    {kCmp, 0x80, 0x01, 0, 0x80, {.v = 1}},
    {kCmp, 0x01, 0x00, 1, 0x01, {}},
    {kCmp, 0x7F, 0x80, 0, 0x7F, {.n = 1, .v = 1, .c = 1}},
    // AND, BIT, OR, EOR: N and Z from the result, V cleared, C kept whatever it was.
    {kAnd, 0xFF, 0x00, 1, 0x00, {.z = 1, .c = 1}},
    {kAnd, 0xFF, 0x00, 0, 0x00, {.z = 1}},
    {kAnd, 0xF0, 0x9F, 0, 0x90, {.n = 1}},
    {kAnd, 0x0F, 0x0F, 1, 0x0F, {.c = 1}},
    {kBit, 0xFF, 0x80, 0, 0xFF, {.n = 1}},
    {kBit, 0x0F, 0xF0, 1, 0x0F, {.z = 1, .c = 1}},
    {kBit, 0x81, 0x01, 0, 0x81, {}},
    {kOr, 0x00, 0x80, 0, 0x80, {.n = 1}},
    {kOr, 0x00, 0x00, 1, 0x00, {.z = 1, .c = 1}},
    {kOr, 0x0F, 0x30, 1, 0x3F, {.c = 1}},
    {kEor, 0xFF, 0xFF, 0, 0x00, {.z = 1}},
    {kEor, 0x0F, 0xFF, 1, 0xF0, {.n = 1, .c = 1}},
    {kEor, 0x55, 0x0F, 0, 0x5A, {}},
};

// Where the operand byte lies, with the board of resetBoard.
struct Placement {
    const char* name;
    uint8_t modeOffset;         // added to the immediate opcode
    std::vector<uint8_t> tail;  // bytes after the opcode; the immediate operand is appended to an empty tail
    uint16_t ea;                // where M is read (not used by the immediate form)
    uint16_t xAfter;
};
const Placement kPlacements[] = {
    {"#m", 0x00, {}, 0, 0x4000},
    {"<$40 (DP=$20)", 0x10, {0x40}, 0x2040, 0x4000},
    {"$3456", 0x30, {0x34, 0x56}, 0x3456, 0x4000},
    {",X", 0x20, {0x84}, 0x4000, 0x4000},
    {"-16,Y", 0x20, {0x30}, 0x40F0, 0x4000},
    {"-128,U", 0x20, {0xC8, 0x80}, 0x4180, 0x4000},
    {"$0100,S", 0x20, {0xE9, 0x01, 0x00}, 0x4400, 0x4000},
    {",X+", 0x20, {0x80}, 0x4000, 0x4001},
    {"[$5000]", 0x20, {0x9F, 0x50, 0x00}, 0x5100, 0x4000},
    {"$10,PCR", 0x20, {0x8C, 0x10}, 0x1013, 0x4000},
};

TEST_F(Arithmetic8, EachCaseGivesItsResultOnBothAccumulatorsInEveryMode) {
    for (const Case& k : kCases) {
        for (const bool onB : {false, true}) {
            for (const Placement& p : kPlacements) {
                for (const uint8_t untouched : {0, 1}) {
                    const std::string mnemonic = std::string(k.op.name) + (onB ? "b" : "a");
                    SCOPED_TRACE(mnemonic + " " + p.name + " acc=" + hex(k.acc) + " m=" + hex(k.m) +
                                 " c=" + hex(k.cIn) + " EFHI=" + hex(untouched));
                    resetBoard();
                    uint8_t& acc = onB ? cpu.B : cpu.A;
                    uint8_t& other = onB ? cpu.A : cpu.B;
                    acc = k.acc;
                    other = 0x5A;

                    const bool immediate = p.modeOffset == 0;
                    std::vector<uint8_t> code{uint8_t((onB ? k.op.onB : k.op.onA) + p.modeOffset)};
                    code.insert(code.end(), p.tail.begin(), p.tail.end());
                    if (immediate)
                        code.push_back(k.m);
                    else
                        poke(p.ea, {k.m});
                    program(kOrigin, code);
                    presetFlags(untouched, k.f, k.cIn);
                    const Memory before = memory;
                    Regs expected = regsOf(cpu);

                    step();

                    EXPECT_EQ(hex(acc), hex(k.r));
                    EXPECT_EQ(hex(other), "5a");
                    EXPECT_EQ(ccText(cc()), ccText(ccWith(untouched, k.f)));
                    expected.d = getD(cpu);  // already checked byte by byte above
                    expected.x = p.xAfter;
                    expected.pc = uint16_t(kOrigin + code.size());
                    if (!immediate) expected.ea = p.ea;
                    EXPECT_EQ(regsText(regsOf(cpu)), regsText(expected));
                    EXPECT_TRUE(memory.bytes == before.bytes) << "memory was written";
                }
            }
        }
    }
}

// Indexed forms whose address depends on the accumulators or moves the index register: the offset is the
// accumulator's value before the instruction (in A,X the old A is both offset and addend), the register
// moves before M is read, and the result lands in the accumulator while the other one keeps its value.
// Memory is filled with 0xEE, so a byte read from the wrong address changes the result.
struct IndexedCase {
    const char* name;
    uint8_t opcode, postbyte;
    uint8_t a, b;
    uint16_t x;
    uint16_t ea;  // M is placed here
    uint8_t m;
    uint8_t aAfter, bAfter;
    uint16_t xAfter;
    Flags f;
};
// clang-format off
constexpr IndexedCase kIndexedCases[] = {
    //                op    pb    a     b     x       ea      m     a'    b'    x'      flags
    {"adda A,X",      0xAB, 0x86, 0x10, 0x77, 0x1000, 0x1010, 0x05, 0x15, 0x77, 0x1000, {}},
    {"adda A,X, A<0", 0xAB, 0x86, 0xF0, 0x77, 0x1000, 0x0FF0, 0x20, 0x10, 0x77, 0x1000, {.c = 1}},
    {"addb B,X, B<0", 0xEB, 0x85, 0x77, 0x80, 0x1000, 0x0F80, 0x80, 0x77, 0x00, 0x1000,
                                                                                    {.z = 1, .v = 1, .c = 1}},
    {"suba B,X",      0xA0, 0x85, 0x30, 0x05, 0x1000, 0x1005, 0x31, 0xFF, 0x05, 0x1000, {.n = 1, .c = 1}},
    {"adda D,X",      0xAB, 0x8B, 0x01, 0x00, 0x1000, 0x1100, 0x7F, 0x80, 0x00, 0x1000, {.n = 1, .v = 1}},
    {"subb D,X",      0xE0, 0x8B, 0x01, 0x00, 0x1000, 0x1100, 0x01, 0x01, 0xFF, 0x1000, {.n = 1, .c = 1}},
    {"eorb D,X",      0xE8, 0x8B, 0x01, 0x10, 0x1000, 0x1110, 0x10, 0x01, 0x00, 0x1000, {.z = 1}},
    {"adda ,X+",      0xAB, 0x80, 0x10, 0x00, 0x2000, 0x2000, 0x01, 0x11, 0x00, 0x2001, {}},
    {"ora ,X+ wraps", 0xAA, 0x80, 0x01, 0x00, 0xFFFF, 0xFFFF, 0x80, 0x81, 0x00, 0x0000, {.n = 1}},
    {"adda ,-X",      0xAB, 0x82, 0x10, 0x00, 0x2000, 0x1FFF, 0x01, 0x11, 0x00, 0x1FFF, {}},
    {"cmpa ,X++",     0xA1, 0x81, 0x10, 0x00, 0x2000, 0x2000, 0x10, 0x10, 0x00, 0x2002, {.z = 1}},
    {"andb ,--X",     0xE4, 0x83, 0x00, 0xF0, 0x2000, 0x1FFE, 0x3C, 0x00, 0x30, 0x1FFE, {}},
};
// clang-format on

TEST_F(Arithmetic8, IndexedOffsetsAndAutoIncrementsFollowTheInstructionOrder) {
    for (const IndexedCase& k : kIndexedCases) {
        SCOPED_TRACE(k.name);
        resetBoard();
        memory.bytes.fill(0xEE);
        cpu.A = k.a, cpu.B = k.b, cpu.X = k.x;
        poke(k.ea, {k.m});
        program(kOrigin, {k.opcode, k.postbyte});
        presetFlags(0, k.f, 0);

        step();

        EXPECT_EQ(hex(cpu.A), hex(k.aAfter));
        EXPECT_EQ(hex(cpu.B), hex(k.bAfter));
        EXPECT_EQ(cpu.X, k.xAfter);
        EXPECT_EQ(cpu.EA, k.ea);
        EXPECT_EQ(ccText(cc()), ccText(ccWith(0, k.f)));
    }
}

}  // namespace
}  // namespace ferrox
