// Conventions of the classic sources, each line with its bytes worked out by hand from the data sheet:
// character constants, strings in byte lists and quoted indexed offsets (one operand scanner reads
// quotes for all of them), the zero-offset form of "0,X", forced short offsets that do not fit, and
// EXG/TFR of a register with itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/asm/assemble_text.h"

namespace ferrox::assembler::testing {
namespace {

struct LineCase {
    const char* line;  // assembled after " org $1000"
    std::vector<uint8_t> bytes;
};

void expectBytes(const LineCase& c) {
    const Assembly a = assembleText(" org $1000\n" + std::string(c.line) + "\n");
    EXPECT_EQ(allMessages(a), "") << "[" << c.line << "]";
    EXPECT_EQ(emittedBytes(a), c.bytes) << "[" << c.line << "]";
}

// A quote and the one character after it, whatever that character is; a closing quote is optional.
const LineCase kCharacterConstants[] = {
    {" lda #' ", {0x86, 0x20}},  // the space is the last character of the line
    {" lda #' ;comment", {0x86, 0x20}},
    {" lda #'  comment", {0x86, 0x20}},
    {" lda #'  * starred comment", {0x86, 0x20}},
    {" lda #' *2", {0x86, 0x40}},  // the space, times two
    {" lda #'\t", {0x86, 0x09}},
    {" cmpa #';", {0x81, 0x3B}},
    {" cmpa #';  comment", {0x81, 0x3B}},
    {" cmpa #';'", {0x81, 0x3B}},
    {" lda #''", {0x86, 0x27}},   // the quote itself
    {" lda #'''", {0x86, 0x27}},  // the quote itself, closed
    {" lda #'A", {0x86, 0x41}},
    {" lda #'A'", {0x86, 0x41}},
    {" lda #'A' comment", {0x86, 0x41}},
    {" lda #'*", {0x86, 0x2A}},
    {" ldb #'\"", {0xC6, 0x22}},  // a double quote opens no string here
    {" lda #'a+1", {0x86, 0x62}},
    {" ldd #' *256+';", {0xCC, 0x20, 0x3B}},
    {" fcb ' ", {0x20}},
    {" fcb ',", {0x2C}},
    {" fcb ' ,0", {0x20, 0x00}},
    {" fcb ';,0", {0x3B, 0x00}},
    {" fdb ''  comment", {0x00, 0x27}},
    {" lda ' ,x", {0xA6, 0x88, 0x20}},  // an indexed offset of 32
};

TEST(ClassicConventions, CharacterConstants) {
    for (const LineCase& c : kCharacterConstants) expectBytes(c);
}

// FCB and DB take quoted strings among their items; a one-character string is its character.
const LineCase kByteListStrings[] = {
    {" db 'MINE',$80", {0x4D, 0x49, 0x4E, 0x45, 0x80}},
    {" fcb \"ab\",0", {0x61, 0x62, 0x00}},
    {" fcb 'A'", {0x41}},
    {" fcb \"A\"", {0x41}},
    {" fcb 1,'hi',2", {0x01, 0x68, 0x69, 0x02}},
    {" fcb 'AB',\"CD\",'E", {0x41, 0x42, 0x43, 0x44, 0x45}},
    {" fcb 'A B'  comment", {0x41, 0x20, 0x42}},
    {" fcb 'a,b'", {0x61, 0x2C, 0x62}},
    {" fcb 'x;y'", {0x78, 0x3B, 0x79}},
    {" fcb 'A,'B", {0x41, 0x42}},  // the quote after the comma opens a constant: two constants
    {" fcb 'A','B' two", {0x41, 0x42}},
    {" db 'ok';comment", {0x6F, 0x6B}},
};

TEST(ClassicConventions, StringsInByteLists) {
    for (const LineCase& c : kByteListStrings) expectBytes(c);
}

// A quoted comma, parenthesis or bracket is an offset like any other character constant.
const LineCase kQuotedOffsets[] = {
    {" lda ',',x", {0xA6, 0x88, 0x2C}},
    {" lda ',,x", {0xA6, 0x88, 0x2C}},
    {" lda [',',y]", {0xA6, 0xB8, 0x2C}},
    {" lda [',,y]", {0xA6, 0xB8, 0x2C}},
    {" leax ' ,u", {0x30, 0xC8, 0x20}},
    {" lda ',+1,s", {0xA6, 0xE8, 0x2D}},
    {" ldb '(,x", {0xE6, 0x88, 0x28}},
    {" ldb '[,x", {0xE6, 0x88, 0x5B}},
    {" ldb '],x", {0xE6, 0x88, 0x5D}},
    {" lda ',,pcr", {0xA6, 0x8D, 0xF0, 0x28}},  // $002c - $1004
    {" lda #',", {0x86, 0x2C}},
    {" lda ',", {0x96, 0x2C}},
    {" lda ',',x  comment", {0xA6, 0x88, 0x2C}},
};

TEST(ClassicConventions, QuotedIndexedOffsets) {
    for (const LineCase& c : kQuotedOffsets) expectBytes(c);
}

// A source (after " org $1000"), assembled in the default mode or with --as9: its every message and the
// bytes it emits, in listing order.
struct SourceCase {
    const char* source;
    bool as9;
    const char* messages;
    std::vector<uint8_t> bytes;
};

void expectAssembly(const SourceCase& c) {
    AssemblyOptions options;
    options.as9 = c.as9;
    const Assembly a = assemble({"t.asm", " org $1000\n" + std::string(c.source) + "\n"}, options);
    const std::string row = std::string("[") + c.source + "]" + (c.as9 ? " --as9" : "");
    EXPECT_EQ(allMessages(a), c.messages) << row;
    EXPECT_EQ(emittedBytes(a), c.bytes) << row;
}

// A zero offset written out is the zero-offset form, postbyte 1RR00100 (1RR10100 indirect); so is one
// that is zero through a symbol defined above. A forward symbol keeps the sizes of its mode, and a
// written '<' or '>' forces its size.
const SourceCase kZeroOffsets[] = {
    {" lda 0,x", false, "", {0xA6, 0x84}},
    {" lda 0,y", false, "", {0xA6, 0xA4}},
    {" ldd 0,u", false, "", {0xEC, 0xC4}},
    {" sty 0,s", false, "", {0x10, 0xAF, 0xE4}},
    {" lda 0 , x  comment", false, "", {0xA6, 0x84}},
    {" lda $00,x", false, "", {0xA6, 0x84}},
    {" lda 1-1,x", false, "", {0xA6, 0x84}},
    {" lda [0,x]", false, "", {0xA6, 0x94}},
    {" ldx [0,s]", false, "", {0xAE, 0xF4}},
    {" lda 0,x", true, "", {0xA6, 0x84}},
    {" lda [0,u]", true, "", {0xA6, 0xD4}},
    {"zero equ 0\n lda zero,x", false, "", {0xA6, 0x84}},
    {"zero equ 0\n lda [zero,y]", false, "", {0xA6, 0xB4}},
    {"zero equ 0\n lda zero,x", true, "", {0xA6, 0x84}},
    // forward: the default mode takes the shortest offset, --as9 the 16-bit one
    {" lda fwd,x\nfwd equ 0", false, "", {0xA6, 0x00}},
    {" lda [fwd,x]\nfwd equ 0", false, "", {0xA6, 0x98, 0x00}},
    {" lda fwd,x\nfwd equ 0", true, "", {0xA6, 0x89, 0x00, 0x00}},
    {" lda [fwd,x]\nfwd equ 0", true, "", {0xA6, 0x99, 0x00, 0x00}},
    {"z equ later-later\n lda z,x\nlater nop", false, "", {0xA6, 0x00, 0x12}},
    // forced sizes
    {" lda <0,x", false, "", {0xA6, 0x88, 0x00}},
    {" lda >0,x", false, "", {0xA6, 0x89, 0x00, 0x00}},
    {" lda [<0,x]", false, "", {0xA6, 0x98, 0x00}},
    {" lda [>0,y]", true, "", {0xA6, 0xB9, 0x00, 0x00}},
    // not an index register of the form: unchanged
    {" lda 0,pc", false, "", {0xA6, 0x8C, 0x00}},
    {" lda ,x", false, "", {0xA6, 0x84}},
    {" lda 1,x", false, "", {0xA6, 0x01}},
};

TEST(ClassicConventions, ZeroOffsets) {
    for (const SourceCase& c : kZeroOffsets) expectAssembly(c);
}

// "<<" forces the 5-bit offset in the postbyte (0RRnnnnn), so that the 5-bit offset of 0 can still be
// written; a value that does not fit keeps its low five bits, with a warning.
const SourceCase kFiveBitOffsets[] = {
    {" lda <<0,x", false, "", {0xA6, 0x00}},
    {" lda <<$00,y", false, "", {0xA6, 0x20}},
    {" lda <<-16,u", false, "", {0xA6, 0x50}},
    {" lda <<15,s", false, "", {0xA6, 0x6F}},
    {" lda <<fwd,x\nfwd equ 0", true, "", {0xA6, 0x00}},
    {" lda <<16,x",
     false,
     "t.asm:2: warning: offset 16 does not fit a signed 5-bit offset: taken as -16\n",
     {0xA6, 0x10}},
    {" lda <<-17,y",
     false,
     "t.asm:2: warning: offset -17 does not fit a signed 5-bit offset: taken as 15\n",
     {0xA6, 0x2F}},
    {" lda [<<0,x]", false, "t.asm:2: error: a 5-bit offset has no indirect form\n", {}},
};

TEST(ClassicConventions, FiveBitOffsetsForced) {
    for (const SourceCase& c : kFiveBitOffsets) expectAssembly(c);
}

// '<' on an offset that does not fit 8 bits keeps the low byte, with a warning.
const SourceCase kForcedShortOffsets[] = {
    {" lda <far,pcr\n org $1200\nfar nop",
     false,
     "t.asm:2: warning: '<' on far,pcr: offset 509 does not fit a signed 8-bit offset: taken as -3\n",
     {0xA6, 0x8C, 0xFD, 0x12}},
    {"back nop\n org $1100\n ldx [<back,pcr]",
     false,
     "t.asm:4: warning: '<' on back,pcr: offset -259 does not fit a signed 8-bit offset: taken as -3\n",
     {0x12, 0xAE, 0x9C, 0xFD}},
    {" lda <far,pcr\n org $1200\nfar nop",
     true,
     "t.asm:2: warning: '<' on far,pcr: offset 509 does not fit a signed 8-bit offset: taken as -3\n",
     {0xA6, 0x8C, 0xFD, 0x12}},
    {" lda <-129,pc",
     false,
     "t.asm:2: warning: offset -129 does not fit a signed 8-bit offset: taken as 127\n",
     {0xA6, 0x8C, 0x7F}},
    {" lda <200,x",
     false,
     "t.asm:2: warning: offset 200 does not fit a signed 8-bit offset: taken as -56\n",
     {0xA6, 0x88, 0xC8}},
    {" lda [<300,y]",
     false,
     "t.asm:2: warning: offset 300 does not fit a signed 8-bit offset: taken as 44\n",
     {0xA6, 0xB8, 0x2C}},
    // in reach, and '>': no warning
    {" lda <near,pcr\nnear nop", false, "", {0xA6, 0x8C, 0x00, 0x12}},
    {" lda >near,pcr\nnear nop", false, "", {0xA6, 0x8D, 0x00, 0x00, 0x12}},
};

TEST(ClassicConventions, ForcedShortOffsetsThatDoNotFit) {
    for (const SourceCase& c : kForcedShortOffsets) expectAssembly(c);
}

// EXG and TFR of a register with itself: legal codes, which ferrox's processor refuses.
const SourceCase kSameRegisterPairs[] = {
    {" tfr a,a",
     false,
     "t.asm:2: warning: ferrox does not run 'tfr a,a': the simulator reports its code as an unknown "
     "instruction\n",
     {0x1F, 0x88}},
    {" EXG X,X",
     false,
     "t.asm:2: warning: ferrox does not run 'exg x,x': the simulator reports its code as an unknown "
     "instruction\n",
     {0x1E, 0x11}},
    {" tfr d,d",
     false,
     "t.asm:2: warning: ferrox does not run 'tfr d,d': the simulator reports its code as an unknown "
     "instruction\n",
     {0x1F, 0x00}},
    {" exg cc, cc",
     false,
     "t.asm:2: warning: ferrox does not run 'exg cc,cc': the simulator reports its code as an unknown "
     "instruction\n",
     {0x1E, 0xAA}},
    {" tfr pc,pc",
     false,
     "t.asm:2: warning: ferrox does not run 'tfr pc,pc': the simulator reports its code as an unknown "
     "instruction\n",
     {0x1F, 0x55}},
    {" tfr dp,dp",
     false,
     "t.asm:2: warning: ferrox does not run 'tfr dp,dp': the simulator reports its code as an unknown "
     "instruction\n",
     {0x1F, 0xBB}},
    {" exg s,s",
     false,
     "t.asm:2: warning: ferrox does not run 'exg s,s': the simulator reports its code as an unknown "
     "instruction\n",
     {0x1E, 0x44}},
    // two different registers: no warning
    {" tfr a,b", false, "", {0x1F, 0x89}},
};

TEST(ClassicConventions, TransferOfARegisterToItself) {
    for (const SourceCase& c : kSameRegisterPairs) expectAssembly(c);
}

}  // namespace
}  // namespace ferrox::assembler::testing
