// Conventions of the classic sources, each line with its bytes worked out by hand from the data sheet:
// character constants, strings in byte lists and quoted indexed offsets (one operand scanner reads
// quotes for all of them).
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

}  // namespace
}  // namespace ferrox::assembler::testing
