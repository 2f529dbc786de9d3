// Sources as a learner brings them from a book, a course or an old monitor listing, each with the image
// worked out by hand from the instruction set: a BCD addition with DAA, a wait loop with SYNC and CWAI,
// a monitor fragment with Motorola '*' comments, an as09 (Vectrex-style) fragment with segments, and a
// source written for a two-pass assembler, assembled with --as9.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asm/listing_writer.h"
#include "tests/asm/assemble_text.h"

namespace ferrox::assembler::testing {
namespace {

struct Placed {
    uint16_t address;
    std::vector<uint8_t> bytes;
};

struct BroughtSource {
    const char* name;
    const char* text;
    bool as9;
    int warnings;               // every one of them says the simulator does not run the instruction
    std::vector<Placed> image;  // every emitted byte, nothing else
};

const BroughtSource kSources[] = {
    {"BCD addition with DAA",
     R"(* Add two packed BCD numbers of two bytes each: SUM = NUM1 + NUM2
         ORG   $1000
BCDADD   LDA   NUM1+1       low bytes first
         ADDA  NUM2+1
         DAA                decimal adjust
         STA   SUM+1
         LDA   NUM1
         ADCA  NUM2         with the carry of the low bytes
         DAA
         STA   SUM
         RTS
NUM1     FDB   $1234
NUM2     FDB   $0789
SUM      RMB   2
)",
     false,
     2,
     {{0x1000, {0xB6, 0x10, 0x16, 0xBB, 0x10, 0x18, 0x19, 0xB7, 0x10, 0x1A, 0xB6, 0x10, 0x15,
                0xB9, 0x10, 0x17, 0x19, 0xB7, 0x10, 0x19, 0x39, 0x12, 0x34, 0x07, 0x89}}}},

    {"a wait loop with SYNC and CWAI",
     R"(* Wait for interrupts, two ways
         ORG   $2000
WAIT     ANDCC #$EF         enable IRQ
         SYNC               wait for any interrupt
         CWAI  #$AF         clear I and F, stack the registers, wait
         DECB
         BNE   WAIT
         RTS
)",
     false,
     2,
     {{0x2000, {0x1C, 0xEF, 0x13, 0x3C, 0xAF, 0x5A, 0x26, 0xF8, 0x39}}}},

    {"a monitor fragment with Motorola comments",
     R"(* MINI MONITOR FRAGMENT
ACIAC    EQU   $FF00        * ACIA CONTROL
ACIAD    EQU   ACIAC+1      * ACIA DATA
CR       EQU   $0D          CARRIAGE RETURN
         ORG   $F800
OUTCH    PSHS  A            * SAVE CHAR
OUTC1    LDA   ACIAC        * GET STATUS
         BITA  #2           * TX EMPTY?
         BEQ   OUTC1        * NO, WAIT
         PULS  A            * RESTORE
         STA   ACIAD        * SEND IT
         RTS
PDATA    LDA   ,X+          * NEXT CHAR
         CMPA  #4           * EOT?
         BEQ   PDONE
         BSR   OUTCH
         BRA   PDATA
PDONE    RTS
MSG      FCC   ;READY;
         FCB   CR,4
)",
     false,
     0,
     {{0xF800,
       {0x34, 0x02, 0xB6, 0xFF, 0x00, 0x85, 0x02, 0x27, 0xF9, 0x35, 0x02, 0xB7, 0xFF, 0x01, 0x39, 0xA6, 0x80,
        0x81, 0x04, 0x27, 0x04, 0x8D, 0xE9, 0x20, 0xF6, 0x39, 0x52, 0x45, 0x41, 0x44, 0x59, 0x0D, 0x04}}}},

    {"an as09 fragment with segments",
     R"(; as09 style: variables in BSS, the header and code in CODE
        DIRECT $C8
        BSS
        ORG  $C880
score   DS   2
lives   DB   0
        CODE
        ORG  $0000
        DB   "g GCE 1982",$80
        DW   $F000
start   LDA  #3
        STA  lives
        LDD  #0
        STD  score
        BRA  start
        DATA
        ORG  $0100
table   DW   start,score
)",
     false,
     0,
     {{0x0000, {0x67, 0x20, 0x47, 0x43, 0x45, 0x20, 0x31, 0x39, 0x38, 0x32, 0x80, 0xF0,
                0x00, 0x86, 0x03, 0x97, 0x82, 0xCC, 0x00, 0x00, 0xDD, 0x80, 0x20, 0xF5}},
      {0x0100, {0x00, 0x0D, 0xC8, 0x80}}}},

    // As the two-pass assemblers built it: BUF and MSG are forward references, so their instructions
    // take the long forms; SIZE2 is defined from one and counts as one. FLAG is known: direct. The
    // immediate operand goes left to right: ((*-START)/2)+$7F = ($1017-$1000)/2+$7F = $8A.
    {"a two-pass style source",
     R"(         NAM  TWOPASS
FLAG     EQU  $40
SIZE2    EQU  COUNT*2        derived from a forward reference
         ORG  $1000
START    LDA  FLAG           backward, in the direct page
         LDA  BUF            forward: extended
         LDA  <BUF           forced direct stays direct
         LEAY MSG,PCR        forward: 16-bit offset
         LDB  COUNT,X        forward: 16-bit offset
         LDB  SIZE2,X        forward too, through SIZE2
         LDB  2,X            a number: 5-bit
         BRA  LOOP
LOOP     LDA  #*-START/2+$7F left to right
         JMP  START
MSG      FCC  'OK'
         FCB  0
BUF      EQU  $41
COUNT    EQU  4
         END  START
)",
     true,
     0,
     {{0x1000,
       {0x96, 0x40, 0xB6, 0x00, 0x41, 0x96, 0x41, 0x31, 0x8D, 0x00, 0x11, 0xE6, 0x89, 0x00, 0x04, 0xE6,
        0x89, 0x00, 0x08, 0xE6, 0x02, 0x20, 0x00, 0x86, 0x8A, 0x7E, 0x10, 0x00, 0x4F, 0x4B, 0x00}}}},
};

TEST(BroughtSources, AssembleToTheImageWorkedOutByHand) {
    for (const BroughtSource& s : kSources) {
        AssemblyOptions options;
        options.as9 = s.as9;
        const Assembly a = assemble({"t.asm", s.text}, options);
        EXPECT_FALSE(hasErrors(a.diagnostics)) << s.name << "\n" << allMessages(a);
        EXPECT_EQ(int(a.diagnostics.size()), s.warnings) << s.name << "\n" << allMessages(a);
        for (const Diagnostic& d : a.diagnostics)
            EXPECT_NE(d.message.find("ferrox does not run"), std::string::npos) << s.name;
        std::vector<bool> expected(0x10000);
        for (const Placed& p : s.image) {
            EXPECT_EQ(bytesAt(a, p.address, p.bytes.size()), p.bytes) << s.name;
            for (std::size_t k = 0; k < p.bytes.size(); ++k) expected[uint16_t(p.address + k)] = true;
        }
        EXPECT_EQ(a.written, expected) << s.name << ": nothing else is emitted";
    }
}

// The same two-pass source without --as9 settles on the short forms and evaluates with precedence.
TEST(BroughtSources, TheTwoPassSourceWithoutAs9TakesTheShortForms) {
    const Assembly a = assembleText(kSources[4].text);
    EXPECT_EQ(allMessages(a), "t.asm:13: warning: value 2192 ($890) truncated to 8 bits: $90\n");
    EXPECT_EQ(bytesAt(a, 0x1002, 12),
              (std::vector<uint8_t>{0x96, 0x41, 0x96, 0x41, 0x31, 0x8C, 0x0D, 0xE6, 0x04, 0xE6, 0x08, 0xE6}));
}

struct As9Case {
    const char* name;
    const char* source;  // after " org $1000"
    std::vector<uint8_t> bytes;
};
const As9Case kAs9[] = {
    {"a later direct-page label is extended", " lda later\nlater equ $20", {0xB6, 0x00, 0x20}},
    {"an earlier direct-page label is direct", "early equ $20\n lda early", {0x96, 0x20}},
    {"a later label by PCR is 16-bit", " leax there,pcr\nthere nop", {0x30, 0x8D, 0x00, 0x00, 0x12}},
    {"an earlier label by PCR is 8-bit", "here nop\n leax here,pcr", {0x12, 0x30, 0x8C, 0xFC}},
    {"[later,pcr] is 16-bit", " lda [there,pcr]\nthere fdb 0", {0xA6, 0x9D, 0x00, 0x00, 0x00, 0x00}},
    {"a later offset is 16-bit", " lda off,y\noff equ 1", {0xA6, 0xA9, 0x00, 0x01}},
    {"'<' on a later offset stays 8-bit", " lda <off,y\noff equ 1", {0xA6, 0xA8, 0x01}},
    {"a later value in a jump is extended", " jmp target\ntarget equ $0010", {0x7E, 0x00, 0x10}},
    {"a symbol set from an earlier one is not forward", "a equ $10\nb equ a+1\n lda b", {0x96, 0x11}},
    {"left to right", " fdb 2+3*4,10-2-3,1+15/4,-2*3+1,(2+3)*4", {0, 20, 0, 5, 0, 4, 0xFF, 0xFB, 0, 20}},
    {"branches keep their size", " bra later\n lbra later\nlater nop", {0x20, 0x03, 0x16, 0x00, 0x00, 0x12}},
};

TEST(As9, ForwardReferencesTakeTheLongFormAndExpressionsGoLeftToRight) {
    for (const As9Case& c : kAs9) {
        AssemblyOptions options;
        options.as9 = true;
        const Assembly a = assemble({"t.asm", " org $1000\n" + std::string(c.source) + "\n"}, options);
        EXPECT_EQ(allMessages(a), "") << c.name;
        EXPECT_EQ(emittedBytes(a), c.bytes) << c.name;
    }
}

TEST(As9, TheListingNamesTheMode) {
    AssemblyOptions options;
    options.as9 = true;
    const std::string as9 = listingText(assemble({"t.asm", " nop\n"}, options), "t.asm");
    EXPECT_EQ(as9.substr(0, as9.find('\n')),
              "* ferrox-asm listing of t.asm (--as9: expressions left to right, forward references long)");
    const std::string usual = listingText(assembleText(" nop\n"), "t.asm");
    EXPECT_EQ(usual.substr(0, usual.find('\n')), "* ferrox-asm listing of t.asm");
}

// CODE, DATA and BSS each keep their location counter; BSS reserves and emits nothing, and its lines
// show no address, so the listing reader does not take them for code.
TEST(Segments, EachKeepsItsOwnLocationCounter) {
    const Assembly a = assembleText(
        " code\n org $1000\nstart ldx #buf\n data\n org $2000\nmsg db \"hi\",0\n bss\n org $2010\n"
        "buf ds 4\ncnt db 0\nwords dw 1,2\n zmb 3\n fill 1,2\nend_bss\n code\n lda cnt\n data\nmore dw "
        "msg\n");
    EXPECT_EQ(allMessages(a), "");
    EXPECT_EQ(bytesAt(a, 0x1000, 6), (std::vector<uint8_t>{0x8E, 0x20, 0x10, 0xB6, 0x20, 0x14}));
    EXPECT_EQ(bytesAt(a, 0x2000, 5), (std::vector<uint8_t>{'h', 'i', 0, 0x20, 0x00}));
    EXPECT_EQ(symbolValue(a, "words"), 0x2015);
    EXPECT_EQ(symbolValue(a, "end_bss"), 0x2010 + 4 + 1 + 4 + 3 + 2);
    EXPECT_EQ(symbolValue(a, "more"), 0x2003);
    for (unsigned address = 0x2010; address < 0x2020; ++address) EXPECT_FALSE(a.written[address]) << address;
    for (const ListingLine& line : a.listing) {
        if (line.number >= 9 && line.number <= 13) {
            EXPECT_TRUE(line.bytes.empty() && !line.address && line.value) << line.text;
        }
    }
}

}  // namespace
}  // namespace ferrox::assembler::testing
