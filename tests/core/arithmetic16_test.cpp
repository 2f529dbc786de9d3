// Sixteen-bit arithmetic: ADDD, SUBD and the compares CMPD CMPX CMPY CMPU CMPS in every mode, and the
// inherent MUL, SEX and ABX.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/core/cpu_fixture.h"

namespace ferrox {
namespace {

constexpr uint8_t K = 2;  // in a Flags row: the flag keeps its value

// The registers an instruction of this group may touch.
struct Board16 {
    uint16_t d = 0xA55A, x = 0x4000, y = 0x4100, u = 0x4200, s = 0x4300;
};
Board16 boardOf(const Cpu& c) { return {getD(c), c.X, c.Y, c.U, c.S}; }
std::string text(const Board16& r, uint16_t pc, uint16_t ea) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "D=%04x X=%04x Y=%04x U=%04x S=%04x PC=%04x EA=%04x", r.d, r.x, r.y, r.u,
                  r.s, pc, ea);
    return buf;
}

std::string hex(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04x", v);
    return buf;
}

enum class Reg { D, X, Y, U, S };
uint16_t& field(Board16& b, Reg r) {
    switch (r) {
        case Reg::D: return b.d;
        case Reg::X: return b.x;
        case Reg::Y: return b.y;
        case Reg::U: return b.u;
        default: return b.s;
    }
}

constexpr uint16_t kStaleEA = 0xBEEF;  // left by some earlier instruction
constexpr uint16_t kOrigin = 0x1000;   // where each instruction is placed

struct Arithmetic16 : testing::CpuFixture {
    // Registers from `b`, DP = 0x20, the pointer at 0x5000 holding 0x5100, everything else zero.
    void resetBoard(const Board16& b = {}) {
        memory.bytes.fill(0);
        setD(cpu, b.d);
        cpu.X = b.x, cpu.Y = b.y, cpu.U = b.u, cpu.S = b.s;
        cpu.DP = 0x20;
        cpu.EA = kStaleEA;
        pokeWord(0x5000, 0x5100);
    }
    // High byte first; a word at 0xFFFF has its low byte at 0x0000.
    void pokeWord(uint16_t at, uint16_t w) {
        memory.bytes[at] = uint8_t(w >> 8);
        memory.bytes[uint16_t(at + 1)] = uint8_t(w);
    }
    // E, F, H, I and every flag the row keeps start at `kept`; a flag the row writes starts opposite to
    // the value it must end with, so a missing write shows up.
    void presetFlags(uint8_t kept, Flags f) {
        auto start = [kept](uint8_t want) { return uint8_t(want == K ? kept : !want); };
        cpu.E = cpu.F = cpu.H = cpu.I = kept;
        cpu.N = start(f.n), cpu.Z = start(f.z), cpu.V = start(f.v), cpu.C = start(f.c);
    }
    static uint8_t expectedCC(uint8_t kept, Flags f) {
        auto end = [kept](uint8_t want) { return want == K ? kept : want; };
        return uint8_t(kept * 0xF0 | end(f.n) << 3 | end(f.z) << 2 | end(f.v) << 1 | end(f.c));
    }
    std::string state() const { return text(boardOf(cpu), cpu.PC, cpu.EA); }
};

// The immediate opcode (a page prefix in the high byte); direct, indexed and extended follow at +0x10,
// +0x20 and +0x30 of its low byte.
struct Op {
    const char* name;
    uint16_t immediate;
    Reg reg;
    bool writes;
};
constexpr Op kSubd{"subd", 0x83, Reg::D, true}, kAddd{"addd", 0xC3, Reg::D, true},
    kCmpd{"cmpd", 0x1083, Reg::D, false}, kCmpx{"cmpx", 0x8C, Reg::X, false},
    kCmpy{"cmpy", 0x108C, Reg::Y, false}, kCmpu{"cmpu", 0x1183, Reg::U, false},
    kCmps{"cmps", 0x118C, Reg::S, false};

// The register holds `before` and the operand is m; `after` is the register's value afterwards.
struct Case {
    Op op;
    uint16_t before, m, after;
    Flags f;
};
constexpr Case kCases[] = {
    // ADDD: carry out of bit 15; overflow when like-signed operands give the other sign.
    {kAddd, 0x7FFF, 0x0001, 0x8000, {.n = 1, .v = 1}},
    {kAddd, 0xFFFF, 0x0001, 0x0000, {.z = 1, .c = 1}},
    {kAddd, 0x8000, 0x8000, 0x0000, {.z = 1, .v = 1, .c = 1}},
    {kAddd, 0x0001, 0x00FF, 0x0100, {}},  // the carry from B into A belongs to the sum
    {kAddd, 0x0100, 0xFF00, 0x0000, {.z = 1, .c = 1}},
    {kAddd, 0xFFFF, 0xFFFF, 0xFFFE, {.n = 1, .c = 1}},
    {kAddd, 0x8000, 0xFFFF, 0x7FFF, {.v = 1, .c = 1}},
    {kAddd, 0x1234, 0x0000, 0x1234, {}},
    // SUBD: C is the borrow, D < M unsigned.
    {kSubd, 0x0000, 0x0001, 0xFFFF, {.n = 1, .c = 1}},
    {kSubd, 0x8000, 0x0001, 0x7FFF, {.v = 1}},
    {kSubd, 0x0100, 0x0001, 0x00FF, {}},  // the borrow from A belongs to the difference
    {kSubd, 0x00FF, 0x0100, 0xFFFF, {.n = 1, .c = 1}},
    {kSubd, 0xFF00, 0x00FF, 0xFE01, {.n = 1}},
    {kSubd, 0x7FFF, 0xFFFF, 0x8000, {.n = 1, .v = 1, .c = 1}},
    {kSubd, 0x0000, 0x8000, 0x8000, {.n = 1, .v = 1, .c = 1}},
    {kSubd, 0x1234, 0x1234, 0x0000, {.z = 1}},
    // The compares: flags as SUBD, the register kept.
    {kCmpd, 0x0100, 0x00FF, 0x0100, {}},
    {kCmpd, 0x00FF, 0x0100, 0x00FF, {.n = 1, .c = 1}},
    {kCmpd, 0x8000, 0x8000, 0x8000, {.z = 1}},
    {kCmpx, 0x1234, 0x1234, 0x1234, {.z = 1}},
    {kCmpx, 0xFFFF, 0x0000, 0xFFFF, {.n = 1}},
    {kCmpx, 0x8000, 0x0001, 0x8000, {.v = 1}},
    {kCmpy, 0x0000, 0x0001, 0x0000, {.n = 1, .c = 1}},
    {kCmpy, 0x7FFF, 0x7FFE, 0x7FFF, {}},
    {kCmpy, 0x0000, 0x0000, 0x0000, {.z = 1}},
    {kCmpu, 0x8000, 0x0001, 0x8000, {.v = 1}},
    {kCmpu, 0x0001, 0xFFFF, 0x0001, {.c = 1}},
    {kCmpu, 0xFFFF, 0xFFFF, 0xFFFF, {.z = 1}},
    {kCmps, 0x7FFF, 0x8000, 0x7FFF, {.n = 1, .v = 1, .c = 1}},
    {kCmps, 0x0000, 0x0000, 0x0000, {.z = 1}},
    {kCmps, 0x0100, 0x00FF, 0x0100, {}},
};

// Where the operand word lies. DP = 0x20; none of these uses the register under test.
struct Placement {
    const char* name;
    uint8_t modeOffset;
    std::vector<uint8_t> tail;  // bytes after the opcode; the immediate word is appended to an empty tail
    uint16_t ea;                // for the PC-relative form: past the end of the instruction
    bool pcRelative = false;
    bool viaIndexRegister = false;  // -2,X, or -2,Y when X is the register under test
};
const Placement kPlacements[] = {
    {"#m", 0x00, {}, 0},
    {"<$40 (DP=$20)", 0x10, {0x40}, 0x2040},
    {"$3456", 0x30, {0x34, 0x56}, 0x3456},
    {"-2,X or -2,Y", 0x20, {}, 0x4000, false, true},
    {"[$5000]", 0x20, {0x9F, 0x50, 0x00}, 0x5100},
    {"$20,PCR", 0x20, {0x8C, 0x20}, 0x0020, true},
    {"$2000,PCR", 0x20, {0x8D, 0x20, 0x00}, 0x2000, true},
};

TEST_F(Arithmetic16, EachCaseGivesItsResultInEveryMode) {
    for (const Case& k : kCases) {
        for (const Placement& p : kPlacements) {
            for (const uint8_t kept : {0, 1}) {
                SCOPED_TRACE(std::string(k.op.name) + " " + p.name + " reg=" + hex(k.before) +
                             " m=" + hex(k.m) + " EFHI=" + std::to_string(kept));
                Board16 board;
                field(board, k.op.reg) = k.before;
                resetBoard(board);

                std::vector<uint8_t> code;
                if (k.op.immediate > 0xFF) code.push_back(uint8_t(k.op.immediate >> 8));
                code.push_back(uint8_t(k.op.immediate + p.modeOffset));
                code.insert(code.end(), p.tail.begin(), p.tail.end());
                const bool immediate = p.modeOffset == 0;
                if (p.viaIndexRegister) {
                    const bool useY = k.op.reg == Reg::X;
                    code.push_back(useY ? 0x3E : 0x1E);
                    (useY ? cpu.Y : cpu.X) = uint16_t(p.ea + 2);
                }
                if (immediate) {
                    code.push_back(uint8_t(k.m >> 8));
                    code.push_back(uint8_t(k.m));
                }
                const uint16_t pc = uint16_t(kOrigin + code.size());
                const uint16_t ea = p.pcRelative ? uint16_t(pc + p.ea) : p.ea;
                if (!immediate) pokeWord(ea, k.m);
                program(kOrigin, code);
                presetFlags(kept, k.f);
                const Memory before = memory;
                Board16 expected = boardOf(cpu);
                field(expected, k.op.reg) = k.after;

                step();

                EXPECT_EQ(state(), text(expected, pc, immediate ? kStaleEA : ea));
                EXPECT_EQ(ccText(cc()), ccText(expectedCC(kept, k.f)));
                EXPECT_TRUE(memory.bytes == before.bytes) << "memory was written";
            }
        }
    }
}

// Forms where the operand's address and the register interact: the compared register is read after its
// own auto-increment or auto-decrement, accumulator and D offsets are taken before the instruction, and
// a word at 0xFFFF ends at 0x0000. Memory is filled with 0xEE so that a word read from the wrong place
// changes the result.
struct OperandEdgeCase {
    const char* name;
    std::vector<uint8_t> code;
    std::vector<std::pair<uint16_t, uint16_t>> words;  // word placed at an address
    Board16 before, after;
    uint16_t ea;
    Flags f;
};
// clang-format off
const OperandEdgeCase kOperandEdges[] = {
    {"cmpx ,X++ compares the new X",   {0xAC, 0x81},             {{0x6000, 0x6002}},
     {.x = 0x6000},              {.x = 0x6002},              0x6000, {.z = 1}},
    {"cmpx ,X+ compares the new X",    {0xAC, 0x80},             {{0x6000, 0x6000}},
     {.x = 0x6000},              {.x = 0x6001},              0x6000, {}},
    {"cmps ,--S compares the new S",   {0x11, 0xAC, 0xE3},       {{0x2000, 0x2000}},
     {.s = 0x2002},              {.s = 0x2000},              0x2000, {.z = 1}},
    {"cmpu ,-U compares the new U",    {0x11, 0xA3, 0xC2},       {{0x2000, 0x2001}},
     {.u = 0x2001},              {.u = 0x2000},              0x2000, {.n = 1, .c = 1}},
    {"cmpy [,Y++] compares the new Y", {0x10, 0xAC, 0xB1},       {{0x3000, 0x4000}, {0x4000, 0x3002}},
     {.y = 0x3000},              {.y = 0x3002},              0x4000, {.z = 1}},
    {"addd D,X",                       {0xE3, 0x8B},             {{0x2100, 0x7F00}},
     {.d = 0x0100, .x = 0x2000}, {.d = 0x8000, .x = 0x2000}, 0x2100, {.n = 1, .v = 1}},
    {"subd D,X",                       {0xA3, 0x8B},             {{0x2100, 0x0100}},
     {.d = 0x0100, .x = 0x2000}, {.d = 0x0000, .x = 0x2000}, 0x2100, {.z = 1}},
    {"addd A,X with a negative A",     {0xE3, 0x86},             {{0x1F80, 0x0001}},
     {.d = 0x8001, .x = 0x2000}, {.d = 0x8002, .x = 0x2000}, 0x1F80, {.n = 1}},
    {"cmpd B,Y with a negative B",     {0x10, 0xA3, 0xA5},       {{0x2FFF, 0x00FF}},
     {.d = 0x00FF, .y = 0x3000}, {.d = 0x00FF, .y = 0x3000}, 0x2FFF, {.z = 1}},
    {"cmpd $FFFF",                     {0x10, 0xB3, 0xFF, 0xFF}, {{0xFFFF, 0x1234}},
     {.d = 0x1234},              {.d = 0x1234},              0xFFFF, {.z = 1}},
    {"addd $FFFF",                     {0xF3, 0xFF, 0xFF},       {{0xFFFF, 0x00FF}},
     {.d = 0x0001},              {.d = 0x0100},              0xFFFF, {}},
    {"subd ,X at 0xFFFF",              {0xA3, 0x84},             {{0xFFFF, 0x0001}},
     {.d = 0x0001, .x = 0xFFFF}, {.d = 0x0000, .x = 0xFFFF}, 0xFFFF, {.z = 1}},
};
// clang-format on

TEST_F(Arithmetic16, IndexedAndWrappingOperands) {
    for (const OperandEdgeCase& k : kOperandEdges) {
        SCOPED_TRACE(k.name);
        resetBoard(k.before);
        memory.bytes.fill(0xEE);
        for (const auto& [at, w] : k.words) pokeWord(at, w);
        program(kOrigin, k.code);
        presetFlags(0, k.f);

        step();

        EXPECT_EQ(state(), text(k.after, uint16_t(kOrigin + k.code.size()), k.ea));
        EXPECT_EQ(ccText(cc()), ccText(expectedCC(0, k.f)));
    }
}

// MUL, SEX and ABX: no operand, no EA, and only the flags marked here change.
struct InherentCase {
    const char* name;
    uint8_t opcode;
    Board16 before, after;
    Flags f;
};
const InherentCase kInherent[] = {
    // MUL: unsigned A * B into D; Z from the product, C its bit 7; N and V kept.
    {"mul ff*ff", 0x3D, {.d = 0xFFFF}, {.d = 0xFE01}, {.n = K, .v = K}},
    {"mul 01*80", 0x3D, {.d = 0x0180}, {.d = 0x0080}, {.n = K, .v = K, .c = 1}},
    {"mul 01*81", 0x3D, {.d = 0x0181}, {.d = 0x0081}, {.n = K, .v = K, .c = 1}},
    {"mul 10*10", 0x3D, {.d = 0x1010}, {.d = 0x0100}, {.n = K, .v = K}},
    {"mul 02*40",
     0x3D,
     {.d = 0x0240},
     {.d = 0x0080},
     {.n = K, .v = K, .c = 1}},  // bit 7 of the product, not of B
    {"mul 02*c0", 0x3D, {.d = 0x02C0}, {.d = 0x0180}, {.n = K, .v = K, .c = 1}},
    {"mul 02*81", 0x3D, {.d = 0x0281}, {.d = 0x0102}, {.n = K, .v = K}},
    {"mul ff*80", 0x3D, {.d = 0xFF80}, {.d = 0x7F80}, {.n = K, .v = K, .c = 1}},
    {"mul 00*ff", 0x3D, {.d = 0x00FF}, {.d = 0x0000}, {.n = K, .z = 1, .v = K}},
    {"mul 80*00", 0x3D, {.d = 0x8000}, {.d = 0x0000}, {.n = K, .z = 1, .v = K}},
    // SEX: A from bit 7 of B; N and Z from the new D; V and C kept.
    {"sex 80", 0x1D, {.d = 0x0080}, {.d = 0xFF80}, {.n = 1, .v = K, .c = K}},
    {"sex 7f", 0x1D, {.d = 0xFF7F}, {.d = 0x007F}, {.v = K, .c = K}},
    {"sex 00", 0x1D, {.d = 0x5500}, {.d = 0x0000}, {.z = 1, .v = K, .c = K}},
    {"sex ff", 0x1D, {.d = 0x00FF}, {.d = 0xFFFF}, {.n = 1, .v = K, .c = K}},
    {"sex 01", 0x1D, {.d = 0xFF01}, {.d = 0x0001}, {.v = K, .c = K}},
    // ABX: B taken unsigned, X wraps, no flag moves.
    {"abx 1000+80", 0x3A, {.d = 0x0080, .x = 0x1000}, {.d = 0x0080, .x = 0x1080}, {K, K, K, K}},
    {"abx ffff+01", 0x3A, {.d = 0x0001, .x = 0xFFFF}, {.d = 0x0001, .x = 0x0000}, {K, K, K, K}},
    {"abx 00ff+ff", 0x3A, {.d = 0x12FF, .x = 0x00FF}, {.d = 0x12FF, .x = 0x01FE}, {K, K, K, K}},
    {"abx 1234+00", 0x3A, {.d = 0xFF00, .x = 0x1234}, {.d = 0xFF00, .x = 0x1234}, {K, K, K, K}},
};

TEST_F(Arithmetic16, MulSexAndAbx) {
    for (const InherentCase& k : kInherent) {
        for (const uint8_t kept : {0, 1}) {
            SCOPED_TRACE(std::string(k.name) + " kept flags=" + std::to_string(kept));
            resetBoard(k.before);
            program(kOrigin, {k.opcode});
            presetFlags(kept, k.f);

            step();

            EXPECT_EQ(state(), text(k.after, kOrigin + 1, kStaleEA));
            EXPECT_EQ(ccText(cc()), ccText(expectedCC(kept, k.f)));
        }
    }
}

}  // namespace
}  // namespace ferrox
