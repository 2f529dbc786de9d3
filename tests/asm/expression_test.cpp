// Operand expressions: number forms, '*', symbols, and the operators with their C precedence.
#include "asm/expression.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace ferrox::assembler::testing {
namespace {

ExpressionContext context() {
    static const std::map<std::string, int64_t, std::less<>> kSymbols = {
        {"ten", 10}, {"_x", 2}, {".loc", 0x100}, {"Ten", 11}, {"a.b_1", 7}};
    return {[](std::string_view name) -> std::optional<int64_t> {
                const auto it = kSymbols.find(name);
                return it == kSymbols.end() ? std::nullopt : std::optional<int64_t>(it->second);
            },
            0x1234};
}

struct ValueCase {
    const char* text;
    int64_t value;
};
constexpr ValueCase kValues[] = {
    // numbers
    {"42", 42},
    {"$ff", 255},
    {"$FFh", 255},
    {"$0dH", 13},
    {"0x1F", 31},
    {"0Ah", 10},
    {"%1010", 10},
    {"@17", 15},
    {"'A", 65},
    {"'A'", 65},
    {"' '", 32},
    {"'a+1", 98},
    // location and symbols
    {"*", 0x1234},
    {"*+2", 0x1236},
    {"ten", 10},
    {"Ten", 11},
    {"_x", 2},
    {".loc", 0x100},
    {"a.b_1", 7},
    // unary
    {"-1", -1},
    {"+5", 5},
    {"~0", -1},
    {"!0", 1},
    {"!5", 0},
    {"--3", 3},
    {"-(2+3)", -5},
    // precedence
    {"2+3*4", 14},
    {"(2+3)*4", 20},
    {"10-4-3", 3},
    {"100/10/5", 2},
    {"7%4", 3},
    {"-7/2", -3},
    {"1<<4+1", 32},
    {"$100>>4", 16},
    {"1+2<<1", 6},
    {"2*3 % 4", 2},
    {"1<2", 1},
    {"2<=1", 0},
    {"3>2", 1},
    {"3>=4", 0},
    {"2==2", 1},
    {"2!=2", 0},
    {"2=2", 1},
    {"1<2==1", 1},
    {"6&3", 2},
    {"6^3", 5},
    {"6|3", 7},
    {"1|2^3&4", 3},
    {"1&&0", 0},
    {"1||0", 1},
    {"0||2&&3", 1},
    {"1 + 2 * 3", 7},
    {"ten*2+_x", 22},
    {"*-.loc", 0x1134},
    {"$ffff+1", 0x10000},
    {"1<<64", 0},
};

TEST(Expression, Values) {
    for (const ValueCase& c : kValues) {
        const Evaluation e = evaluate(c.text, context());
        EXPECT_EQ(e.error, "") << c.text;
        EXPECT_TRUE(e.known) << c.text;
        EXPECT_EQ(e.value, c.value) << c.text;
    }
}

struct ErrorCase {
    const char* text;
    const char* error;
};
constexpr ErrorCase kErrors[] = {
    {"", "missing value"},
    {"1+", "missing value"},
    {"(1+2", "missing ')'"},
    {"1/0", "division by zero"},
    {"5%0", "division by zero"},
    {"%102", "bad digit '2' in number"},
    {"12ab", "bad digit 'a' in number"},
    {"$", "number without digits: '$'"},
    {"1 2", "unexpected '2' after expression"},
    {"1)", "unexpected ')' after expression"},
    {"#5", "unexpected '#' in expression"},
    {"'", "missing character after '"},
};

TEST(Expression, Errors) {
    for (const ErrorCase& c : kErrors) EXPECT_EQ(evaluate(c.text, context()).error, c.error) << c.text;
}

TEST(Expression, UnknownSymbolGivesAPlaceholderAndItsName) {
    const Evaluation e = evaluate("ten+later*2+other", context());
    EXPECT_EQ(e.error, "");
    EXPECT_FALSE(e.known);
    EXPECT_EQ(e.unknownSymbol, "later");
    EXPECT_EQ(e.value, 0);
    // Division by an unknown value is not an error yet.
    EXPECT_EQ(evaluate("1/later", context()).error, "");
}

// The two-pass assemblers' rule: no precedence, left to right; unary operators and parentheses as usual.
constexpr ValueCase kLeftToRight[] = {
    {"2+3*4", 20},  {"*-ten/2+$7f", (0x1234 - 10) / 2 + 0x7F},
    {"10-2-3", 5},  {"1+15/4", 4},
    {"-2*3+1", -5}, {"2*(3+4)", 14},
    {"1|2&2", 2},   {"1<<2+1", 5},
    {"ten", 10},
};

TEST(Expression, LeftToRightWithoutPrecedence) {
    ExpressionContext c = context();
    c.leftToRight = true;
    for (const ValueCase& v : kLeftToRight) {
        const Evaluation e = evaluate(v.text, c);
        EXPECT_EQ(e.error, "") << v.text;
        EXPECT_EQ(e.value, v.value) << v.text;
    }
    EXPECT_EQ(evaluate("1+", c).error, "missing value");
    EXPECT_EQ(evaluate("1 2", c).error, "unexpected '2' after expression");
}

TEST(Expression, ForwardWhenASymbolInItIs) {
    ExpressionContext c = context();
    c.isForward = [](std::string_view name) { return name == "ten"; };
    EXPECT_TRUE(evaluate("_x+ten*2", c).forward);
    EXPECT_FALSE(evaluate("_x+Ten", c).forward);
    EXPECT_FALSE(evaluate("5", c).forward);
    EXPECT_FALSE(evaluate("ten", context()).forward) << "without the test nothing is forward";
}

struct TruncationCase {
    int64_t value;
    int bits;
    bool fits;
    const char* message;
};
constexpr TruncationCase kTruncations[] = {
    {255, 8, true, ""},
    {-128, 8, true, ""},
    {256, 8, false, "value 256 ($100) truncated to 8 bits: $00"},
    {-129, 8, false, "value -129 (-$81) truncated to 8 bits: $7f"},
    {65535, 16, true, ""},
    {-32768, 16, true, ""},
    {-32769, 16, false, "value -32769 (-$8001) truncated to 16 bits: $7fff"},
    {0x12345, 16, false, "value 74565 ($12345) truncated to 16 bits: $2345"},
};

TEST(Expression, FieldsAndTruncation) {
    for (const TruncationCase& c : kTruncations) {
        EXPECT_EQ(fitsBits(c.value, c.bits), c.fits) << c.value;
        if (!c.fits) {
            EXPECT_EQ(truncationMessage("value", c.value, c.bits), c.message);
        }
    }
}

TEST(Expression, DeepNestingIsAnErrorNotACrash) {
    const std::string text(100000, '(');
    EXPECT_EQ(evaluate(text, context()).error, "expression nested too deeply");
    EXPECT_EQ(evaluate(std::string(100000, '-') + "1", context()).error, "expression nested too deeply");
}

}  // namespace
}  // namespace ferrox::assembler::testing
