// Loads, stores and address loads: every register in every mode, the flags they set and keep, words
// high byte first with wrap at the top of memory, and what happens when the instruction's own
// register is the one the addressing step moves.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/core/cpu_fixture.h"

namespace ferrox::testing {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kCode = 0xE000;
constexpr uint16_t kNoEA = 0xBEEF;  // EA before each instruction, so an address never formed shows
constexpr uint8_t kFree = 0xEE;     // fill around a store's target, to show every byte it writes

enum class Reg { A, B, D, X, Y, U, S };
constexpr const char* kRegName[] = {"A", "B", "D", "X", "Y", "U", "S"};
constexpr Reg kSingleRegisters[] = {Reg::A, Reg::B, Reg::X, Reg::Y, Reg::U, Reg::S};

bool wide(Reg r) { return r >= Reg::D; }
bool overlaps(Reg a, Reg b) {
    auto halfOfD = [](Reg r) { return r == Reg::A || r == Reg::B; };
    return a == b || (a == Reg::D && halfOfD(b)) || (b == Reg::D && halfOfD(a));
}
uint16_t get(const Cpu& c, Reg r) {
    switch (r) {
        case Reg::A: return c.A;
        case Reg::B: return c.B;
        case Reg::D: return uint16_t(c.A << 8 | c.B);
        case Reg::X: return c.X;
        case Reg::Y: return c.Y;
        case Reg::U: return c.U;
        default: return c.S;
    }
}
void set(Cpu& c, Reg r, uint16_t v) {
    switch (r) {
        case Reg::A: c.A = uint8_t(v); break;
        case Reg::B: c.B = uint8_t(v); break;
        case Reg::D: c.A = uint8_t(v >> 8), c.B = uint8_t(v); break;
        case Reg::X: c.X = v; break;
        case Reg::Y: c.Y = v; break;
        case Reg::U: c.U = v; break;
        case Reg::S: c.S = v; break;
    }
}

struct LoadsStoresTest : CpuFixture {
    // Distinct values in every register, every flag set to `flags`, EA marked, memory cleared.
    void reset(uint8_t flags) {
        memory.bytes.fill(0);
        cpu.A = 0x3C, cpu.B = 0xC3, cpu.X = 0x1111, cpu.Y = 0x2222, cpu.U = 0x3333, cpu.S = 0x4444;
        cpu.DP = 0x12;
        cpu.EA = kNoEA;
        unpackCC(cpu, flags ? 0xFF : 0x00);
        console.str("");
    }
    // N and Z from the value, V cleared, and every other flag as it was.
    void expectMoveFlags(uint8_t n, uint8_t z, uint8_t before) {
        EXPECT_EQ(cpu.N, n) << "N";
        EXPECT_EQ(cpu.Z, z) << "Z";
        EXPECT_EQ(cpu.V, 0) << "V";
        EXPECT_EQ(cpu.C, before) << "C";
        EXPECT_EQ(cpu.E + cpu.F + cpu.H + cpu.I, 4 * before) << "E F H I";
    }
};

// Opcodes by mode; a page-2 code is written 0x10xx, and 0 marks a mode the instruction lacks.
struct Op {
    const char* name;
    Reg reg;
    uint16_t imm, dir, idx, ext;
};
const Op kLoads[] = {
    {"lda", Reg::A, 0x86, 0x96, 0xA6, 0xB6},         {"ldb", Reg::B, 0xC6, 0xD6, 0xE6, 0xF6},
    {"ldd", Reg::D, 0xCC, 0xDC, 0xEC, 0xFC},         {"ldx", Reg::X, 0x8E, 0x9E, 0xAE, 0xBE},
    {"ldy", Reg::Y, 0x108E, 0x109E, 0x10AE, 0x10BE}, {"ldu", Reg::U, 0xCE, 0xDE, 0xEE, 0xFE},
    {"lds", Reg::S, 0x10CE, 0x10DE, 0x10EE, 0x10FE},
};
const Op kStores[] = {
    {"sta", Reg::A, 0, 0x97, 0xA7, 0xB7},       {"stb", Reg::B, 0, 0xD7, 0xE7, 0xF7},
    {"std", Reg::D, 0, 0xDD, 0xED, 0xFD},       {"stx", Reg::X, 0, 0x9F, 0xAF, 0xBF},
    {"sty", Reg::Y, 0, 0x109F, 0x10AF, 0x10BF}, {"stu", Reg::U, 0, 0xDF, 0xEF, 0xFF},
    {"sts", Reg::S, 0, 0x10DF, 0x10EF, 0x10FF},
};

// Each memory mode reaches a known address: direct 0x40 under DP 0x12, indexed through the extended
// indirect pointer at 0x5000 (which holds 0x2345), extended 0x3456.
enum class Mode { Immediate, Direct, Indexed, Extended };
struct ModeCase {
    Mode mode;
    const char* name;
    Bytes operand;  // after the opcode; the immediate value is appended by the test
    uint16_t ea;
};
const ModeCase kModes[] = {
    {Mode::Immediate, "immediate", {}, kNoEA},
    {Mode::Direct, "direct", {0x40}, 0x1240},
    {Mode::Indexed, "indexed", {0x9F, 0x50, 0x00}, 0x2345},
    {Mode::Extended, "extended", {0x34, 0x56}, 0x3456},
};
constexpr uint16_t kPointerAt = 0x5000;

uint16_t opcodeIn(const Op& op, Mode m) {
    switch (m) {
        case Mode::Immediate: return op.imm;
        case Mode::Direct: return op.dir;
        case Mode::Indexed: return op.idx;
        default: return op.ext;
    }
}
Bytes encode(uint16_t opcode, const Bytes& operand) {
    Bytes b;
    if (opcode > 0xFF) b.push_back(uint8_t(opcode >> 8));
    b.push_back(uint8_t(opcode));
    b.insert(b.end(), operand.begin(), operand.end());
    return b;
}
Bytes bigEndian(uint16_t v, bool isWide) {
    if (isWide) return {uint8_t(v >> 8), uint8_t(v)};
    return {uint8_t(v)};
}

struct Value {
    uint16_t v;
    uint8_t n, z;
};
const Value kByteValues[] = {{0x80, 1, 0}, {0xFF, 1, 0}, {0x00, 0, 1}, {0x7F, 0, 0}, {0x01, 0, 0}};
// 0x0080 and 0x0100: the sign and the zero test look at the whole word, not one byte of it.
const Value kWordValues[] = {{0x8000, 1, 0}, {0xFFFF, 1, 0}, {0x0000, 0, 1}, {0x0100, 0, 0},
                             {0x0080, 0, 0}, {0x0001, 0, 0}, {0x7FFF, 0, 0}};
std::vector<Value> valuesFor(Reg r) {
    if (wide(r)) return {std::begin(kWordValues), std::end(kWordValues)};
    return {std::begin(kByteValues), std::end(kByteValues)};
}

TEST_F(LoadsStoresTest, LoadsInEveryModeSetNAndZClearVAndKeepTheRest) {
    for (const Op& op : kLoads) {
        for (const ModeCase& m : kModes) {
            for (const Value& v : valuesFor(op.reg)) {
                for (uint8_t before : {0, 1}) {
                    SCOPED_TRACE(::testing::Message() << op.name << " " << m.name << " value 0x" << std::hex
                                                      << v.v << ", flags before " << int(before));
                    reset(before);
                    const Bytes value = bigEndian(v.v, wide(op.reg));
                    Bytes operand = m.operand;
                    if (m.mode == Mode::Immediate) operand = value;
                    poke(kPointerAt, {0x23, 0x45});
                    if (m.mode != Mode::Immediate) poke(m.ea, value);
                    const Bytes bytes = encode(opcodeIn(op, m.mode), operand);
                    program(kCode, bytes);
                    set(cpu, op.reg, uint16_t(~v.v));
                    const Cpu start = cpu;

                    step();

                    EXPECT_EQ(console.str(), "");
                    EXPECT_EQ(get(cpu, op.reg), v.v);
                    expectMoveFlags(v.n, v.z, before);
                    EXPECT_EQ(cpu.EA, m.ea);
                    EXPECT_EQ(cpu.PC, uint16_t(kCode + bytes.size()));
                    for (Reg r : kSingleRegisters) {
                        if (overlaps(r, op.reg)) continue;
                        EXPECT_EQ(get(cpu, r), get(start, r)) << kRegName[int(r)];
                    }
                }
            }
        }
    }
}

TEST_F(LoadsStoresTest, StoresInEveryModeWriteHighByteFirstAndSetFlagsFromTheValue) {
    for (const Op& op : kStores) {
        for (const ModeCase& m : kModes) {
            if (m.mode == Mode::Immediate) continue;
            for (const Value& v : valuesFor(op.reg)) {
                for (uint8_t before : {0, 1}) {
                    SCOPED_TRACE(::testing::Message() << op.name << " " << m.name << " value 0x" << std::hex
                                                      << v.v << ", flags before " << int(before));
                    reset(before);
                    poke(kPointerAt, {0x23, 0x45});
                    poke(uint16_t(m.ea - 1), {kFree, kFree, kFree, kFree});
                    const Bytes bytes = encode(opcodeIn(op, m.mode), m.operand);
                    program(kCode, bytes);
                    set(cpu, op.reg, v.v);
                    const Cpu start = cpu;

                    step();

                    EXPECT_EQ(console.str(), "");
                    Bytes expected = {kFree};
                    for (uint8_t b : bigEndian(v.v, wide(op.reg))) expected.push_back(b);
                    while (expected.size() < 4) expected.push_back(kFree);
                    for (int i = 0; i < 4; ++i)
                        EXPECT_EQ(memory.bytes[uint16_t(m.ea - 1 + i)], expected[i]) << "at EA " << i - 1;
                    expectMoveFlags(v.n, v.z, before);
                    EXPECT_EQ(cpu.EA, m.ea);
                    EXPECT_EQ(cpu.PC, uint16_t(kCode + bytes.size()));
                    for (Reg r : kSingleRegisters) EXPECT_EQ(get(cpu, r), get(start, r)) << kRegName[int(r)];
                }
            }
        }
    }
}

// There is no immediate store: the codes are refused after the opcode, their would-be operand bytes
// are not fetched, and nothing else changes.
TEST_F(LoadsStoresTest, ImmediateStoreCodesAreRefused) {
    struct Case {
        const char* name;
        Bytes code;
        const char* line;
    };
    const Case kCases[] = {
        {"sta #", {0x87}, "ERROR in dec_exec : e001 00000087\n"},
        {"stb #", {0xC7}, "ERROR in dec_exec : e001 000000c7\n"},
        {"std #", {0xCD}, "ERROR in dec_exec : e001 000000cd\n"},
        {"stx #", {0x8F}, "ERROR in dec_exec : e001 0000008f\n"},
        {"stu #", {0xCF}, "ERROR in dec_exec : e001 000000cf\n"},
        {"sty #", {0x10, 0x8F}, "ERROR in dec_exec : e002 0000108f\n"},
        {"sts #", {0x10, 0xCF}, "ERROR in dec_exec : e002 000010cf\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        reset(1);
        Bytes bytes = c.code;
        bytes.insert(bytes.end(), {0x12, 0x34});
        program(kCode, bytes);
        const Cpu start = cpu;
        const Memory memoryBefore = memory;

        step();

        EXPECT_EQ(console.str(), c.line);
        EXPECT_EQ(cpu.PC, uint16_t(kCode + c.code.size()));
        EXPECT_EQ(cpu.EA, kNoEA);
        EXPECT_EQ(cc(), 0xFF);
        for (Reg r : kSingleRegisters) EXPECT_EQ(get(cpu, r), get(start, r)) << kRegName[int(r)];
        EXPECT_TRUE(memory.bytes == memoryBefore.bytes);
    }
}

struct Regs {
    uint16_t x = 0x1000, y = 0x2000, u = 0x3000, s = 0x4000;
};
enum class ZRule { Kept, Set, Cleared };

struct LeaCase {
    const char* name;
    Bytes bytes;
    Regs before, after;
    uint16_t ea;
    ZRule z;
    uint8_t a = 0x3C, b = 0xC3;
    uint16_t pointerAt = 0, pointer = 0;
    uint16_t at = kCode;
};
// LEAX and LEAY report a zero result in Z; LEAS and LEAU change no flag even when the result is zero.
const LeaCase kLea[] = {
    {"leax ,x+ at zero", {0x30, 0x80}, {.x = 0}, {.x = 0}, 0x0000, ZRule::Set},
    {"leax -1,x", {0x30, 0x1F}, {.x = 1}, {.x = 0}, 0x0000, ZRule::Set},
    {"leax 1,x past the top", {0x30, 0x01}, {.x = 0xFFFF}, {.x = 0}, 0x0000, ZRule::Set},
    {"leax 5,y", {0x30, 0x25}, {}, {.x = 0x2005}, 0x2005, ZRule::Cleared},
    {"leax ,x++", {0x30, 0x81}, {}, {}, 0x1000, ZRule::Cleared},
    {"leax ,-x", {0x30, 0x82}, {}, {.x = 0x0FFF}, 0x0FFF, ZRule::Cleared},
    {"leax ,--x", {0x30, 0x83}, {}, {.x = 0x0FFE}, 0x0FFE, ZRule::Cleared},
    {"leax ,y+ keeps the step of y", {0x30, 0xA0}, {}, {.x = 0x2000, .y = 0x2001}, 0x2000, ZRule::Cleared},
    {"leax d,x", {0x30, 0x8B}, {}, {.x = 0x1102}, 0x1102, ZRule::Cleared, 0x01, 0x02},
    {"leax a,x", {0x30, 0x86}, {}, {.x = 0x0FF0}, 0x0FF0, ZRule::Cleared, 0xF0, 0x02},
    {"leay ,y at zero", {0x31, 0xA4}, {.y = 0}, {.y = 0}, 0x0000, ZRule::Set},
    {"leay -16,x", {0x31, 0x10}, {}, {.y = 0x0FF0}, 0x0FF0, ZRule::Cleared},
    {"leay [,y++]",
     {0x31, 0xB1},
     {.y = 0x3000},
     {.y = 0x4000},
     0x4000,
     ZRule::Cleared,
     0x3C,
     0xC3,
     0x3000,
     0x4000},
    {"leay [2000] to zero",
     {0x31, 0x9F, 0x20, 0x00},
     {},
     {.y = 0},
     0x0000,
     ZRule::Set,
     0x3C,
     0xC3,
     0x2000,
     0x0000},
    {"leas -2,s from zero", {0x32, 0x7E}, {.s = 0}, {.s = 0xFFFE}, 0xFFFE, ZRule::Kept},
    {"leas 1,s reaching zero", {0x32, 0x61}, {.s = 0xFFFF}, {.s = 0}, 0x0000, ZRule::Kept},
    {"leas ,s++", {0x32, 0xE1}, {}, {}, 0x4000, ZRule::Kept},
    {"leau ,--u", {0x33, 0xC3}, {.u = 1}, {.u = 0xFFFF}, 0xFFFF, ZRule::Kept},
    {"leau ,x reaching zero", {0x33, 0x84}, {.x = 0}, {.x = 0, .u = 0}, 0x0000, ZRule::Kept},
    {"leau 16,pcr", {0x33, 0x8C, 0x10}, {}, {.u = 0x2013}, 0x2013, ZRule::Kept, 0x3C, 0xC3, 0, 0, 0x2000},
};

TEST_F(LoadsStoresTest, AddressLoadsTakeTheAddressAndSetOnlyZForXAndY) {
    for (const LeaCase& c : kLea) {
        for (uint8_t before : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", flags before " << int(before));
            reset(before);
            if (c.pointerAt) poke(c.pointerAt, {uint8_t(c.pointer >> 8), uint8_t(c.pointer)});
            program(c.at, c.bytes);
            cpu.A = c.a, cpu.B = c.b;
            cpu.X = c.before.x, cpu.Y = c.before.y, cpu.U = c.before.u, cpu.S = c.before.s;
            const Memory memoryBefore = memory;

            step();

            EXPECT_EQ(console.str(), "");
            EXPECT_EQ(cpu.X, c.after.x);
            EXPECT_EQ(cpu.Y, c.after.y);
            EXPECT_EQ(cpu.U, c.after.u);
            EXPECT_EQ(cpu.S, c.after.s);
            EXPECT_EQ(cpu.A, c.a);
            EXPECT_EQ(cpu.B, c.b);
            EXPECT_EQ(cpu.EA, c.ea);
            EXPECT_EQ(cpu.PC, uint16_t(c.at + c.bytes.size()));
            const uint8_t z = c.z == ZRule::Kept ? before : c.z == ZRule::Set;
            EXPECT_EQ(cpu.Z, z) << "Z";
            const uint8_t others = before ? 0xFF & ~0x04 : 0x00;
            EXPECT_EQ(cc() & ~0x04, others) << "flags other than Z";
            EXPECT_TRUE(memory.bytes == memoryBefore.bytes);
        }
    }
}

struct State {
    uint8_t a = 0x3C, b = 0xC3;
    uint16_t x = 0x1000, y = 0x2000, u = 0x3000, s = 0x4000;
};
// A load or store on memory next to the register it moves or the accumulator it indexes by, and the
// words that straddle the top of memory. `memory` is at `at` before; `written` (if any) after.
struct MoveCase {
    const char* name;
    Bytes bytes;
    State before, after;
    uint16_t at;
    Bytes memory, written;
    uint16_t ea;
    uint8_t n, z;
};
const MoveCase kMoves[] = {
    {"stx ,x++ stores the stepped x",
     {0xAF, 0x81},
     {},
     {.x = 0x1002},
     0x1000,
     {0xEE, 0xEE, 0xEE},
     {0x10, 0x02, 0xEE},
     0x1000,
     0,
     0},
    {"stx ,--x",
     {0xAF, 0x83},
     {},
     {.x = 0x0FFE},
     0x0FFE,
     {0xEE, 0xEE, 0xEE},
     {0x0F, 0xFE, 0xEE},
     0x0FFE,
     0,
     0},
    {"sty ,y+",
     {0x10, 0xAF, 0xA0},
     {},
     {.y = 0x2001},
     0x2000,
     {0xEE, 0xEE, 0xEE},
     {0x20, 0x01, 0xEE},
     0x2000,
     0,
     0},
    {"stu ,-u",
     {0xEF, 0xC2},
     {},
     {.u = 0x2FFF},
     0x2FFF,
     {0xEE, 0xEE, 0xEE},
     {0x2F, 0xFF, 0xEE},
     0x2FFF,
     0,
     0},
    {"sts ,s++",
     {0x10, 0xEF, 0xE1},
     {},
     {.s = 0x4002},
     0x4000,
     {0xEE, 0xEE, 0xEE},
     {0x40, 0x02, 0xEE},
     0x4000,
     0,
     0},
    {"stx ,x++ from FFFF",
     {0xAF, 0x81},
     {.x = 0xFFFF},
     {.x = 0x0001},
     0xFFFF,
     {0xEE, 0xEE, 0xEE},
     {0x00, 0x01, 0xEE},
     0xFFFF,
     0,
     0},
    {"ldx ,x++ keeps the loaded word",
     {0xAE, 0x81},
     {},
     {.x = 0xABCD},
     0x1000,
     {0xAB, 0xCD},
     {},
     0x1000,
     1,
     0},
    {"ldy ,--y", {0x10, 0xAE, 0xA3}, {}, {.y = 0x1234}, 0x1FFE, {0x12, 0x34}, {}, 0x1FFE, 0, 0},
    {"ldu ,u+ loading zero", {0xEE, 0xC0}, {}, {.u = 0x0000}, 0x3000, {0x00, 0x00}, {}, 0x3000, 0, 1},
    {"lds ,s++", {0x10, 0xEE, 0xE1}, {}, {.s = 0x8001}, 0x4000, {0x80, 0x01}, {}, 0x4000, 1, 0},
    {"lda ,x+", {0xA6, 0x80}, {}, {.a = 0x55, .x = 0x1001}, 0x1000, {0x55}, {}, 0x1000, 0, 0},
    {"lda a,x reads below x", {0xA6, 0x86}, {.a = 0xFF}, {.a = 0x42}, 0x0FFF, {0x42}, {}, 0x0FFF, 0, 0},
    {"ldb b,x", {0xE6, 0x85}, {.b = 0x7F}, {.b = 0x00}, 0x107F, {0x00}, {}, 0x107F, 0, 1},
    {"lda d,x",
     {0xA6, 0x8B},
     {.a = 0x01, .b = 0x00},
     {.a = 0x99, .b = 0x00},
     0x1100,
     {0x99},
     {},
     0x1100,
     1,
     0},
    {"ldb d,y",
     {0xE6, 0xAB},
     {.a = 0x01, .b = 0x02, .y = 0x1000},
     {.a = 0x01, .b = 0x00, .y = 0x1000},
     0x1102,
     {0x00},
     {},
     0x1102,
     0,
     1},
    {"ldd d,x",
     {0xEC, 0x8B},
     {.a = 0x01, .b = 0x02},
     {.a = 0xCA, .b = 0xFE},
     0x1102,
     {0xCA, 0xFE},
     {},
     0x1102,
     1,
     0},
    {"std d,x",
     {0xED, 0x8B},
     {.a = 0x00, .b = 0x10},
     {.a = 0x00, .b = 0x10},
     0x1010,
     {0xEE, 0xEE, 0xEE},
     {0x00, 0x10, 0xEE},
     0x1010,
     0,
     0},
    {"sta a,x writes 128 below x",
     {0xA7, 0x86},
     {.a = 0x80},
     {.a = 0x80},
     0x0F80,
     {0xEE, 0xEE},
     {0x80, 0xEE},
     0x0F80,
     1,
     0},
    {"sta 1234 of zero",
     {0xB7, 0x12, 0x34},
     {.a = 0x00},
     {.a = 0x00},
     0x1234,
     {0xEE, 0xEE},
     {0x00, 0xEE},
     0x1234,
     0,
     1},
    {"ldd FFFF takes B from 0000",
     {0xFC, 0xFF, 0xFF},
     {},
     {.a = 0x12, .b = 0x34},
     0xFFFF,
     {0x12, 0x34},
     {},
     0xFFFF,
     0,
     0},
    {"std FFFF writes B at 0000",
     {0xFD, 0xFF, 0xFF},
     {.a = 0xAB, .b = 0xCD},
     {.a = 0xAB, .b = 0xCD},
     0xFFFF,
     {0xEE, 0xEE, 0xEE},
     {0xAB, 0xCD, 0xEE},
     0xFFFF,
     1,
     0},
    {"ldx FFFF", {0xBE, 0xFF, 0xFF}, {}, {.x = 0x0102}, 0xFFFF, {0x01, 0x02}, {}, 0xFFFF, 0, 0},
    {"sts FFFF",
     {0x10, 0xFF, 0xFF, 0xFF},
     {},
     {},
     0xFFFF,
     {0xEE, 0xEE, 0xEE},
     {0x40, 0x00, 0xEE},
     0xFFFF,
     0,
     0},
};

TEST_F(LoadsStoresTest, OwnRegisterStepsAccumulatorOffsetsAndWordsAtTheTop) {
    for (const MoveCase& c : kMoves) {
        for (uint8_t before : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << c.name << ", flags before " << int(before));
            reset(before);
            poke(c.at, c.memory);
            program(kCode, c.bytes);
            cpu.A = c.before.a, cpu.B = c.before.b;
            cpu.X = c.before.x, cpu.Y = c.before.y, cpu.U = c.before.u, cpu.S = c.before.s;

            step();

            EXPECT_EQ(console.str(), "");
            EXPECT_EQ(cpu.A, c.after.a);
            EXPECT_EQ(cpu.B, c.after.b);
            EXPECT_EQ(cpu.X, c.after.x);
            EXPECT_EQ(cpu.Y, c.after.y);
            EXPECT_EQ(cpu.U, c.after.u);
            EXPECT_EQ(cpu.S, c.after.s);
            const Bytes& expected = c.written.empty() ? c.memory : c.written;
            for (std::size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(memory.bytes[uint16_t(c.at + i)], expected[i]) << "byte " << i;
            EXPECT_EQ(cpu.EA, c.ea);
            expectMoveFlags(c.n, c.z, before);
        }
    }
}

}  // namespace
}  // namespace ferrox::testing
