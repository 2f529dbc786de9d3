// Splitting a line into label, mnemonic, operand and comment.
#include "asm/source_line.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ferrox::assembler::testing
