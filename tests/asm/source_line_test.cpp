// Splitting a line into label, mnemonic, operand and comment.
#include "asm/source_line.h"

#include <gtest/gtest.h>

#include "tests/asm/assemble_text.h"

namespace ferrox::assembler::testing {
namespace {

struct LineCase {
    const char* text;
    const char* label;
    const char* mnemonic;
    const char* operand;
};
constexpr LineCase kLines[] = {
    {"* a comment line", "", "", ""},
    {"; a comment line", "", "", ""},
    {"   * indented star comment", "", "", ""},
    {"   ; indented", "", "", ""},
    {":", "", "", ""},
    {"  :  ", "", "", ""},
    {"", "", "", ""},
    {"label", "label", "", ""},
    {"label:", "label", "", ""},
    {"label: lda #1", "label", "lda", "#1"},
    {"   loop: bra loop", "loop", "bra", "loop"},
    {"start  LDA  #$20  SPACE CHARACTER", "start", "LDA", "#$20"},
    {" lda #1;comment", "", "lda", "#1"},
    {" lda #1 ; comment", "", "lda", "#1"},
    {" lda\t#1\tcomment", "", "lda", "#1"},
    {" ldd # 1 + 2*3  the sum", "", "ldd", "# 1 + 2*3"},
    {" ldd # 1 + 2 * 3  '*' after white space starts the comment", "", "ldd", "# 1 + 2"},
    {" lda 1 ,x  indexed", "", "lda", "1 ,x"},
    {" lda 1, x  indexed", "", "lda", "1, x"},
    {" lda ( 1 + 2 ) , y", "", "lda", "( 1 + 2 ) , y"},
    {" lda [ 5 , x ] tail", "", "lda", "[ 5 , x ]"},
    {" lda ,x+  next byte", "", "lda", ",x+"},
    {" lda ,x++ + comment", "", "lda", ",x++ + comment"},
    {" std ,--s comment", "", "std", ",--s"},
    {" cmpa #'  space", "", "cmpa", "#' "},
    {" cmpa #'; semicolon", "", "cmpa", "#';"},
    {" fcb \"a; b\",0 text", "", "fcb", "\"a; b\",0"},
    {" fcb 1 , 2 , 3 three bytes", "", "fcb", "1 , 2 , 3"},
    {" lda 3 == 3 x", "", "lda", "3 == 3"},
    {" lda 3 != 3 x", "", "lda", "3 != 3"},
    {" lda 3 ! 3 x", "", "lda", "3"},
    {"COUNT = 5", "COUNT", "=", "5"},
    {"COUNT=5", "COUNT", "=", "5"},
    {"COUNT EQU 5 five", "COUNT", "EQU", "5"},
};

TEST(SourceLine, FieldsAndTheCommentRule) {
    for (const LineCase& c : kLines) {
        const SourceLine line = splitLine(c.text);
        EXPECT_EQ(line.label, c.label) << c.text;
        EXPECT_EQ(line.mnemonic, c.mnemonic) << c.text;
        EXPECT_EQ(operandOf(line.rest, OperandStyle::Expressions), c.operand) << c.text;
    }
}

struct TextCase {
    const char* rest;
    const char* operand;
    std::vector<std::string> items;
};
const TextCase kTexts[] = {
    {" /hello world/ greeting", "/hello world/", {"/hello world/"}},
    {" 'text',EOT  with end", "'text',EOT", {"'text'", "EOT"}},
    {" $0d,\"x, y\"", "$0d,\"x, y\"", {"$0d", "\"x, y\""}},
    {" !a;b!", "!a;b!", {"!a;b!"}},
    {" |abc", "|abc", {"|abc"}},
};

TEST(SourceLine, DelimitedTextItems) {
    for (const TextCase& c : kTexts) {
        const std::string operand = operandOf(c.rest, OperandStyle::DelimitedText);
        EXPECT_EQ(operand, c.operand) << c.rest;
        EXPECT_EQ(splitItems(operand, OperandStyle::DelimitedText), c.items) << c.rest;
    }
}

TEST(SourceLine, ItemsKeepCommasInsideQuotesAndParentheses) {
    EXPECT_EQ(splitItems("1,(2,3),\"a,b\",',", OperandStyle::Expressions),
              (std::vector<std::string>{"1", "(2,3)", "\"a,b\"", "',"}));
    EXPECT_EQ(splitItems("1,,2", OperandStyle::Expressions), (std::vector<std::string>{"1", "", "2"}));
    EXPECT_EQ(splitItems("", OperandStyle::Expressions), (std::vector<std::string>{}));
    EXPECT_EQ(splitItems(" ' , 1 ", OperandStyle::Expressions), (std::vector<std::string>{"' ", "1"}));
}

// Lines from sources people bring: the operand each one keeps and the bytes (or value) it gives.
struct ClassicCase {
    const char* line;  // assembled after SIZE, COUNT, TABLE, A and B are defined and ORG $1000
    const char* operand;
    std::vector<uint8_t> bytes;  // emitted; for EQU the value, high byte first
};
const ClassicCase kClassic[] = {
    {"X EQU $FF00    * note", "$FF00", {0xFF, 0x00}},
    {" LDX #TABLE  * start of table", "#TABLE", {0x8E, 0x12, 0x34}},
    {" LDA #(SIZE / 8 / 4)", "#(SIZE / 8 / 4)", {0x86, 0x02}},
    {" FILL $FF, $1004-*", "$FF, $1004-*", {0xFF, 0xFF, 0xFF, 0xFF}},
    {" LDA #COUNT + 1", "#COUNT + 1", {0x86, 0x06}},
    {" TFR A, B", "A, B", {0x1F, 0x89}},
    {" FCC ;AB;", ";AB;", {0x41, 0x42}},
    {" FCC |AB|", "|AB|", {0x41, 0x42}},
    {" FCC 'AB'", "'AB'", {0x41, 0x42}},
    {" LDA #';'", "#';'", {0x86, 0x3B}},
    // added: the same rules where they meet
    {"DUART EQU $FF00   * ACIA at FF00", "$FF00", {0xFF, 0x00}},
    {" FCC ;AB; * text between semicolons", ";AB;", {0x41, 0x42}},
    {" FCC 'AB' * a starred comment after text", "'AB'", {0x41, 0x42}},
    {" FCN ;AB;,0", ";AB;,0", {0x41, 0x42, 0x00, 0x00}},
    {" LDA #SIZE*2 * twice", "#SIZE*2", {0x86, 0x80}},
    {" LDA #(SIZE * 2)", "#(SIZE * 2)", {0x86, 0x80}},
    {" LDA #SIZE * 2", "#SIZE", {0x86, 0x40}},
    {" FDB *, * * two words of the address", "*, *", {0x10, 0x00, 0x10, 0x00}},
    {" FILL 0,$1002-*  up to $1002", "0,$1002-*", {0x00, 0x00}},
    {" FDB 2**  twice the address", "2**", {0x20, 0x00}},
    {" FDB -*  the address negated", "-*", {0xF0, 0x00}},
    {" FCC 'A', ;B; two texts", "'A', ;B;", {0x41, 0x42}},
};

TEST(SourceLine, ClassicLinesByTheCommentRule) {
    for (const ClassicCase& c : kClassic) {
        const SourceLine line = splitLine(c.line);
        const OperandStyle style = lowercase(line.mnemonic).rfind("fc", 0) == 0 ? OperandStyle::DelimitedText
                                                                                : OperandStyle::Expressions;
        EXPECT_EQ(operandOf(line.rest, style), c.operand) << c.line;
        const Assembly a = assembleText("SIZE equ 64\nCOUNT equ 5\nTABLE equ $1234\n org $1000\n" +
                                        std::string(c.line) + "\n");
        EXPECT_EQ(allMessages(a), "") << c.line;
        if (line.label.empty()) {
            EXPECT_EQ(emittedBytes(a), c.bytes) << c.line;
        } else {
            const int64_t value = a.symbols.count(line.label) ? a.symbols.at(line.label).value : -1;
            EXPECT_EQ(value, c.bytes[0] << 8 | c.bytes[1]) << c.line;
        }
    }
}

}  // namespace
}  // namespace ferrox::assembler::testing
