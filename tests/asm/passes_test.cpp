// Forward references: passes repeat until every symbol keeps its value, and each instruction takes
// the shortest form its settled operand allows.
#include <gtest/gtest.h>

#include <string>

#include "tests/asm/assemble_text.h"

namespace ferrox::assembler::testing {
namespace {

struct ForwardCase {
    const char* name;
    const char* source;  // after " org $1000"
    std::vector<uint8_t> bytes;
};
const ForwardCase kForward[] = {
    {"a later EQU in the direct page gives direct mode", " lda fwd\n fcb 0\nfwd equ $20", {0x96, 0x20, 0x00}},
    {"a later label outside the page stays extended", " jmp later\nlater nop", {0x7E, 0x10, 0x03, 0x12}},
    {"shrinking moves the labels behind it",
     " lda dp1\n lda dp2\n bra target\ntarget nop\ndp1 equ $10\ndp2 equ dp1+1",
     {0x96, 0x10, 0x96, 0x11, 0x20, 0x00, 0x12}},
    {"a later small offset gives the 5-bit form", " leax off,y\noff equ 4", {0x30, 0x24}},
    {"a later large offset gives the 16-bit form", " leax off,y\noff equ 400", {0x30, 0xA9, 0x01, 0x90}},
    {"a later near label gives an 8-bit PCR offset",
     " leax msg,pcr\n nop\nmsg fcb 1",
     {0x30, 0x8C, 0x01, 0x12, 0x01}},
    {"a chain of EQUs settles", " lda #a\na equ b\nb equ c\nc equ 5", {0x86, 0x05}},
    {"a later SETDP value is used where it is set",
     " lda $2010\n setdp page\n lda $2010\npage equ $20",
     {0xB6, 0x20, 0x10, 0x96, 0x10}},
};

TEST(Passes, ForwardReferencesSettleOnTheShortestForm) {
    for (const ForwardCase& c : kForward) {
        const Assembly a = assembleText(" org $1000\n" + std::string(c.source) + "\n");
        EXPECT_EQ(allMessages(a), "") << c.name;
        EXPECT_GE(a.passes, 2) << c.name;
        EXPECT_EQ(emittedBytes(a), c.bytes) << c.name;
    }
}

TEST(Passes, ABranchOverShrunkCodeReachesItsTarget) {
    // 60 direct loads (120 bytes) fit a short branch; as extended loads (180 bytes) they would not.
    std::string source = " org $1000\n bra end\n";
    for (int k = 0; k < 60; ++k) source += " lda z\n";
    source += "end nop\nz equ 1\n";
    const Assembly a = assembleText(source);
    EXPECT_EQ(allMessages(a), "");
    EXPECT_EQ(symbolValue(a, "end"), 0x1002 + 120);
    EXPECT_EQ(bytesAt(a, 0x1000, 2), (std::vector<uint8_t>{0x20, 120}));
}

TEST(Passes, SizesThatGoBackAndForthSettle) {
    // Direct makes `after` $ff and `target` $100, which needs extended; extended makes `after` $100 and
    // `target` $ff, which allows direct. The passes stop taking shorter forms and settle on extended.
    const Assembly a = assembleText(" org $fd\n lda target\nafter equ *\ntarget equ $1ff-after\n");
    EXPECT_EQ(allMessages(a), "");
    EXPECT_EQ(emittedBytes(a), (std::vector<uint8_t>{0xB6, 0x00, 0xFF}));
    EXPECT_LT(a.passes, 32);
}

TEST(Passes, ASourceWithoutForwardReferencesTakesTwoPasses) {
    EXPECT_EQ(assembleText(" org $1000\nx nop\n bra x\n").passes, 2);
}

}  // namespace
}  // namespace ferrox::assembler::testing
