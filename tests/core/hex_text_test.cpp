// Hexadecimal text: the same characters printf's "%0*x" and "%x" give, by a table of edge values and
// against printf itself over a sweep of values and widths.
#include "core/hex_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace ferrox {
namespace {

std::string printed(const char* format, uint32_t v, int digits = 0) {
    char text[16];
    if (digits)
        std::snprintf(text, sizeof text, format, digits, v);
    else
        std::snprintf(text, sizeof text, format, v);
    return text;
}

TEST(HexText, FixedWidth) {
    struct Case {
        uint32_t v;
        int digits;
        const char* text;
    };
    const Case kCases[] = {
        {0x0, 1, "0"},           {0x0, 4, "0000"},    {0xAB, 2, "ab"},       {0x0F, 2, "0f"},
        {0x1029, 4, "1029"},     {0xFFFF, 4, "ffff"}, {0x1039, 6, "001039"}, {0xFEDCBA98, 8, "fedcba98"},
        {0x10A39F, 6, "10a39f"}, {0x7, 3, "007"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(hex::text(c.v, c.digits), c.text);
        std::vector<char> buffer = {'>'};
        hex::append(buffer, c.v, c.digits);
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(">") + c.text);
    }
}

TEST(HexText, AsPrintfWrites) {
    std::string text, shortest;
    for (uint64_t v = 0; v <= 0xFFFFFFFFu; v = v * 3 + 1) {
        for (int digits = hex::digitsOf(uint32_t(v)); digits <= hex::kMaxDigits; ++digits) {
            text.clear();
            hex::append(text, uint32_t(v), digits);
            EXPECT_EQ(text, printed("%0*x", uint32_t(v), digits)) << v;
        }
        shortest.clear();
        hex::appendShortest(shortest, uint32_t(v));
        EXPECT_EQ(shortest, printed("%x", uint32_t(v))) << v;
    }
}

TEST(HexText, DigitValues) {
    struct Case {
        char c;
        int value;
    };
    const Case kCases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},
                           {'g', -1}, {'G', -1}, {'/', -1}, {':', -1}, {' ', -1}, {'\0', -1}};
    for (const Case& c : kCases) EXPECT_EQ(hex::digitValue(c.c), c.value) << c.c;
}

TEST(HexText, Values) {
    struct Case {
        const char* text;
        std::optional<uint32_t> value;
    };
    const Case kCases[] = {
        {"0", 0u},          {"1039", 0x1039u},      {"FfA0", 0xFFA0u},    {"ffffffff", 0xFFFFFFFFu},
        {"", std::nullopt}, {"10 3", std::nullopt}, {"g1", std::nullopt}, {"123456789", std::nullopt}};
    for (const Case& c : kCases) EXPECT_EQ(hex::value(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace ferrox
