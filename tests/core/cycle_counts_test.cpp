// Cycle counts, checked twice against the MC6809 data sheet: once by cases written out by hand, once
// code by code against the data sheet's pages copied into this file as a map of their own, so that a
// slip in the instruction table or in the indexed table shows as a mismatch here.
#include "core/cycle_counts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "core/code_map.h"

namespace ferrox::testing {
namespace {

struct Case {
    const char* what;
    uint32_t code;  // as composed: page prefix, opcode, postbyte
    bool longer;    // long conditional branch taken, or RTI pulling the entire state
    std::optional<int> cycles;
};

constexpr std::optional<int> kNone = std::nullopt;

const Case kCases[] = {
    // The modes of one instruction
    {"lda #", 0x86, false, 2},
    {"lda <", 0x96, false, 4},
    {"lda >", 0xB6, false, 5},
    {"ldd #", 0xCC, false, 3},
    {"ldd >", 0xFC, false, 6},
    {"addd <", 0xD3, false, 6},
    {"cmpx #", 0x8C, false, 4},
    {"stx >", 0xBF, false, 6},
    {"neg <", 0x00, false, 6},
    {"neg >", 0x70, false, 7},
    {"tst <", 0x0D, false, 6},
    {"clr >", 0x7F, false, 7},
    {"nega", 0x40, false, 2},
    {"clrb", 0x5F, false, 2},
    // Every indexed form, on lda (4+)
    {"lda ,x", 0xA684, false, 4},
    {"lda 5,x", 0xA605, false, 5},
    {"sta -16,y", 0xA730, false, 5},
    {"lda 100,x", 0xA688, false, 5},
    {"lda 1000,x", 0xA689, false, 8},
    {"lda a,x", 0xA686, false, 5},
    {"lda b,u", 0xA6C5, false, 5},
    {"lda d,s", 0xA6EB, false, 8},
    {"lda ,x+", 0xA680, false, 6},
    {"lda ,x++", 0xA681, false, 7},
    {"lda ,-x", 0xA682, false, 6},
    {"lda ,--x", 0xA683, false, 7},
    {"lda n,pcr 8-bit", 0xA68C, false, 5},
    {"lda n,pcr 16-bit", 0xA68D, false, 9},
    {"lda [,x]", 0xA694, false, 7},
    {"lda [100,x]", 0xA698, false, 8},
    {"lda [1000,x]", 0xA699, false, 11},
    {"lda [a,x]", 0xA696, false, 8},
    {"lda [b,x]", 0xA695, false, 8},
    {"lda [d,x]", 0xA69B, false, 11},
    {"lda [,x++]", 0xA691, false, 10},
    {"lda [,--x]", 0xA693, false, 10},
    {"lda [n,pcr] 8-bit", 0xA69C, false, 8},
    {"lda [n,pcr] 16-bit", 0xA69D, false, 12},
    {"lda [n]", 0xA69F, false, 9},
    {"lda [,x+] is no form", 0xA690, false, kNone},
    {"lda [,-x] is no form", 0xA692, false, kNone},
    {"lda postbyte 87", 0xA687, false, kNone},
    {"ldd ,x", 0xEC84, false, 5},
    {"cmpx [,y]", 0xACB4, false, 9},
    {"inc ,x", 0x6C84, false, 6},
    {"leax ,x+", 0x3080, false, 6},
    {"leas -1,s", 0x327F, false, 5},
    {"leau [1000,u]", 0x33D9, false, 11},
    // Jumps, calls, returns
    {"jmp <", 0x0E, false, 3},
    {"jmp ,x", 0x6E84, false, 3},
    {"jmp >", 0x7E, false, 4},
    {"jsr <", 0x9D, false, 7},
    {"jsr ,x", 0xAD84, false, 7},
    {"jsr [n]", 0xAD9F, false, 12},
    {"jsr >", 0xBD, false, 8},
    {"bsr", 0x8D, false, 7},
    {"lbsr", 0x17, false, 9},
    {"rts", 0x39, false, 5},
    {"rti, E clear", 0x3B, false, 6},
    {"rti, E set", 0x3B, true, 15},
    {"swi", 0x3F, false, 19},
    {"swi2", 0x103F, false, 20},
    {"swi3", 0x113F, false, 20},
    // Branches
    {"bra", 0x20, false, 3},
    {"brn", 0x21, false, 3},
    {"beq not taken", 0x27, false, 3},
    {"beq taken", 0x27, true, 3},
    {"lbra", 0x16, false, 5},
    {"lbrn", 0x1021, false, 5},
    {"lbeq not taken", 0x1027, false, 5},
    {"lbeq taken", 0x1027, true, 6},
    {"lble taken", 0x102F, true, 6},
    // Push and pull: 5 and one per byte
    {"pshs (nothing)", 0x3400, false, 5},
    {"pshs cc", 0x3401, false, 6},
    {"pshs a,b,x", 0x3416, false, 9},
    {"puls pc", 0x3580, false, 7},
    {"pshs u", 0x3440, false, 7},
    {"pulu s", 0x3740, false, 7},
    {"pshs all", 0x34FF, false, 17},
    {"pulu cc,dp", 0x3709, false, 7},
    {"puls d,x,y,pc", 0x35B6, false, 13},
    // Transfers and the rest of the inherent codes
    {"exg a,b", 0x1E89, false, 8},
    {"exg x,y", 0x1E12, false, 8},
    {"tfr x,s", 0x1F14, false, 6},
    {"tfr a,cc", 0x1F8A, false, 6},
    {"tfr x,a is refused", 0x1F18, false, kNone},
    {"mul", 0x3D, false, 11},
    {"abx", 0x3A, false, 3},
    {"sex", 0x1D, false, 2},
    {"nop", 0x12, false, 2},
    {"orcc", 0x1A, false, 3},
    {"andcc", 0x1C, false, 3},
    // Pages 2 and 3
    {"cmpd #", 0x1083, false, 5},
    {"cmpd <", 0x1093, false, 7},
    {"cmpd [n]", 0x10A39F, false, 12},
    {"cmpd >", 0x10B3, false, 8},
    {"ldy #", 0x108E, false, 4},
    {"sty ,y++", 0x10AFA1, false, 9},
    {"lds #", 0x10CE, false, 4},
    {"sts >", 0x10FF, false, 7},
    {"cmpu #", 0x1183, false, 5},
    {"cmps ,s", 0x11ACE4, false, 7},
    {"cmps >", 0x11BC, false, 8},
    // Refused codes have none
    {"sync", 0x13, false, kNone},
    {"daa", 0x19, false, kNone},
    {"cwai", 0x3C, false, kNone},
    {"01", 0x01, false, kNone},
    {"sta # (87)", 0x87, false, kNone},
    {"page 2, 10 86", 0x1086, false, kNone},
    {"page 3, 11 8e", 0x118E, false, kNone},
    {"pshs without its postbyte", 0x34, false, kNone},
    {"lda indexed without its postbyte", 0xA6, false, kNone},
};

TEST(CycleCounts, CasesFromTheDataSheet) {
    for (const Case& c : kCases) EXPECT_EQ(cyclesOf(c.code, c.longer), c.cycles) << c.what;
}

// The data sheet's opcode map with each code's cycles, typed from its pages. 0: the processor runs no
// such code (SYNC, DAA and CWAI included). Indexed codes give their base count, push and pull theirs
// before the bytes, a long conditional branch its count when not taken.
// clang-format off
constexpr std::array<int, 256> kPage1 = {
//  0   1   2   3   4   5   6   7   8   9   A   B   C   D   E   F
    6,  0,  0,  6,  6,  0,  6,  6,  6,  6,  6,  0,  6,  6,  3,  6,   // 0x
    0,  0,  2,  0,  0,  0,  5,  9,  0,  0,  3,  0,  3,  2,  8,  6,   // 1x
    3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,  3,   // 2x
    4,  4,  4,  4,  5,  5,  5,  5,  0,  5,  3,  6,  0, 11,  0, 19,   // 3x
    2,  0,  0,  2,  2,  0,  2,  2,  2,  2,  2,  0,  2,  2,  0,  2,   // 4x
    2,  0,  0,  2,  2,  0,  2,  2,  2,  2,  2,  0,  2,  2,  0,  2,   // 5x
    6,  0,  0,  6,  6,  0,  6,  6,  6,  6,  6,  0,  6,  6,  3,  6,   // 6x
    7,  0,  0,  7,  7,  0,  7,  7,  7,  7,  7,  0,  7,  7,  4,  7,   // 7x
    2,  2,  2,  4,  2,  2,  2,  0,  2,  2,  2,  2,  4,  7,  3,  0,   // 8x
    4,  4,  4,  6,  4,  4,  4,  4,  4,  4,  4,  4,  6,  7,  5,  5,   // 9x
    4,  4,  4,  6,  4,  4,  4,  4,  4,  4,  4,  4,  6,  7,  5,  5,   // Ax
    5,  5,  5,  7,  5,  5,  5,  5,  5,  5,  5,  5,  7,  8,  6,  6,   // Bx
    2,  2,  2,  4,  2,  2,  2,  0,  2,  2,  2,  2,  3,  0,  3,  0,   // Cx
    4,  4,  4,  6,  4,  4,  4,  4,  4,  4,  4,  4,  5,  5,  5,  5,   // Dx
    4,  4,  4,  6,  4,  4,  4,  4,  4,  4,  4,  4,  5,  5,  5,  5,   // Ex
    5,  5,  5,  7,  5,  5,  5,  5,  5,  5,  5,  5,  6,  6,  6,  6,   // Fx
};
// clang-format on

struct Prefixed {
    uint8_t opcode;
    int cycles;
};
constexpr Prefixed kPage2[] = {
    {0x21, 5}, {0x22, 5}, {0x23, 5}, {0x24, 5}, {0x25, 5}, {0x26, 5}, {0x27, 5}, {0x28, 5},
    {0x29, 5}, {0x2A, 5}, {0x2B, 5}, {0x2C, 5}, {0x2D, 5}, {0x2E, 5}, {0x2F, 5}, {0x3F, 20},
    {0x83, 5}, {0x8C, 5}, {0x8E, 4}, {0x93, 7}, {0x9C, 7}, {0x9E, 6}, {0x9F, 6}, {0xA3, 7},
    {0xAC, 7}, {0xAE, 6}, {0xAF, 6}, {0xB3, 8}, {0xBC, 8}, {0xBE, 7}, {0xBF, 7}, {0xCE, 4},
    {0xDE, 6}, {0xDF, 6}, {0xEE, 6}, {0xEF, 6}, {0xFE, 7}, {0xFF, 7},
};
constexpr Prefixed kPage3[] = {
    {0x3F, 20}, {0x83, 5}, {0x8C, 5}, {0x93, 7}, {0x9C, 7}, {0xA3, 7}, {0xAC, 7}, {0xB3, 8}, {0xBC, 8},
};

std::array<std::array<int, 256>, 3> dataSheetMap() {
    std::array<std::array<int, 256>, 3> map{};
    map[0] = kPage1;
    for (const Prefixed& p : kPage2) map[1][p.opcode] = p.cycles;
    for (const Prefixed& p : kPage3) map[2][p.opcode] = p.cycles;
    return map;
}

// The data sheet's indexed-addressing table, read from the postbyte's bits: the additional cycles, or
// -1 for a postbyte that names no form.
int indexedExtra(uint8_t postbyte) {
    if (!(postbyte & 0x80)) return 1;  // 5-bit offset
    if (postbyte == 0x9F) return 5;    // [n]
    const bool indirect = postbyte & 0x10;
    const bool pcRelative = (postbyte & 0x0F) == 0x0C || (postbyte & 0x0F) == 0x0D;
    if (pcRelative && (postbyte & 0x60))
        return -1;  // the board's processor takes ,PCR with register bits 00 only
    int extra = -1;
    switch (postbyte & 0x0F) {
        case 0x0: extra = indirect ? -1 : 2; break;  // ,R+
        case 0x1: extra = 3; break;                  // ,R++
        case 0x2: extra = indirect ? -1 : 2; break;  // ,-R
        case 0x3: extra = 3; break;                  // ,--R
        case 0x4: extra = 0; break;                  // ,R
        case 0x5: extra = 1; break;                  // B,R
        case 0x6: extra = 1; break;                  // A,R
        case 0x8: extra = 1; break;                  // n8,R
        case 0x9: extra = 4; break;                  // n16,R
        case 0xB: extra = 4; break;                  // D,R
        case 0xC: extra = 1; break;                  // n8,PCR
        case 0xD: extra = 5; break;                  // n16,PCR
        default: return -1;
    }
    return extra < 0 ? -1 : extra + (indirect ? 3 : 0);
}

int listBytes(uint8_t list) {
    int bytes = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (list & (1 << bit)) bytes += bit >= 4 ? 2 : 1;
    return bytes;
}

// EXG and TFR take two different registers of one size: D X Y U S PC (0-5) or A B CC DP (8-B).
bool isPair(uint8_t postbyte) {
    auto size = [](int r) { return r <= 5 ? 16 : (r >= 8 && r <= 11 ? 8 : 0); };
    const int from = postbyte >> 4, to = postbyte & 0xF;
    return from != to && size(from) != 0 && size(from) == size(to);
}

bool isIndexedOpcode(int page, uint8_t op) {
    if (page == 0)
        return (op >= 0x60 && op <= 0x6F) || (op >= 0x30 && op <= 0x33) || (op & 0xF0) == 0xA0 ||
               (op & 0xF0) == 0xE0;
    return (op & 0xF0) == 0xA0 || (op & 0xF0) == 0xE0;
}

std::string hexCode(uint32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", code);
    return text;
}

TEST(CycleCounts, EveryAcceptedCodeAndPostbyteAgreesWithTheDataSheetMap) {
    const auto map = dataSheetMap();
    for (int page = 0; page < 3; ++page) {
        const uint32_t prefix = page == 0 ? 0 : uint32_t(0x0F + page) << 8;
        for (int op = 0; op < 256; ++op) {
            const uint32_t opcode = prefix | uint32_t(op);
            const int base = map[page][op];
            const bool indexed = isIndexedOpcode(page, uint8_t(op));
            const bool list = page == 0 && op >= 0x34 && op <= 0x37;
            const bool pair = page == 0 && (op == 0x1E || op == 0x1F);
            if (!hasPostbyte(uint32_t(op))) {
                EXPECT_EQ(cyclesOf(opcode, false), base ? std::optional<int>(base) : std::nullopt)
                    << hexCode(opcode);
                continue;
            }
            for (int pb = 0; pb < 256; ++pb) {
                const uint32_t code = opcode << 8 | uint32_t(pb);
                std::optional<int> expected;
                if (base && indexed && indexedExtra(uint8_t(pb)) >= 0)
                    expected = base + indexedExtra(uint8_t(pb));
                if (base && list) expected = base + listBytes(uint8_t(pb));
                if (base && pair && isPair(uint8_t(pb))) expected = base;
                EXPECT_EQ(cyclesOf(code, false), expected) << hexCode(code);
            }
        }
    }
}

TEST(CycleCounts, TheLongerCaseIsALongConditionalBranchTakenOrRtiWithESet) {
    for (int op = 0x22; op <= 0x2F; ++op)
        EXPECT_EQ(cyclesOf(0x1000u | uint32_t(op), true), 6) << hexCode(0x1000u | uint32_t(op));
    EXPECT_EQ(cyclesOf(0x1021, true), 5) << "lbrn is never taken";
    EXPECT_EQ(cyclesOf(0x16, true), 5) << "lbra has one count";
    EXPECT_EQ(cyclesOf(0x3B, true), 15);
    EXPECT_EQ(cyclesOf(0x86, true), 2);
}

TEST(CycleCounts, TheListingsPartsOfACount) {
    struct Parts {
        uint32_t code;
        CycleCount count;
    };
    const Parts kParts[] = {
        {0xA688, {.base = 4, .indexed = 1}},
        {0x3416, {.base = 5, .stacked = 4}},
        {0x1027, {.base = 5, .longer = 6, .when = LongerCase::BranchTaken}},
        {0x3B, {.base = 6, .longer = 15, .when = LongerCase::EntireState}},
        {0x86, {.base = 2}},
    };
    for (const Parts& p : kParts) {
        const std::optional<CycleCount> c = cycleCount(p.code);
        ASSERT_TRUE(c) << hexCode(p.code);
        EXPECT_EQ(c->base, p.count.base) << hexCode(p.code);
        EXPECT_EQ(c->indexed, p.count.indexed) << hexCode(p.code);
        EXPECT_EQ(c->stacked, p.count.stacked) << hexCode(p.code);
        EXPECT_EQ(c->longer, p.count.longer) << hexCode(p.code);
        EXPECT_EQ(c->when, p.count.when) << hexCode(p.code);
    }
}

}  // namespace
}  // namespace ferrox::testing
