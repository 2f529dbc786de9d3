// Edits applied by the protocol's positions: lines broken by LF, CR LF or CR; columns counted in UTF-16
// or UTF-8 units as the client asked; a range outside the text refused.
#include <gtest/gtest.h>

#include "langserver/text_positions.h"

namespace ferrox::langserver::testing {
namespace {

struct EditCase {
    const char* name;
    std::string text;
    Range range;
    std::string replacement;
    PositionEncoding encoding;
    std::string result;  // "" with ok false: refused
    bool ok = true;
};
const EditCase kEdits[] = {
    {"insert", "ab\ncd\n", {{1, 1}, {1, 1}}, "X", PositionEncoding::Utf16, "ab\ncXd\n"},
    {"across lines", "ab\ncd\n", {{0, 1}, {1, 1}}, "", PositionEncoding::Utf16, "ad\n"},
    {"CR LF is one break", "ab\r\ncd", {{1, 0}, {1, 2}}, "z", PositionEncoding::Utf16, "ab\r\nz"},
    {"CR alone is a break", "ab\rcd", {{1, 1}, {1, 2}}, "", PositionEncoding::Utf16, "ab\rc"},
    {"past the line's end: its end", "ab\ncd", {{0, 9}, {0, 9}}, "!", PositionEncoding::Utf16, "ab!\ncd"},
    {"UTF-16 counts é as one", "\xc3\xa9x", {{0, 1}, {0, 2}}, "", PositionEncoding::Utf16, "\xc3\xa9"},
    {"UTF-16 counts an emoji as two",
     "\xf0\x9f\x98\x80x",
     {{0, 2}, {0, 3}},
     "",
     PositionEncoding::Utf16,
     "\xf0\x9f\x98\x80"},
    {"UTF-8 counts bytes", "\xc3\xa9x", {{0, 2}, {0, 3}}, "", PositionEncoding::Utf8, "\xc3\xa9"},
    {"line past the end", "ab", {{3, 0}, {3, 0}}, "x", PositionEncoding::Utf16, "ab", false},
    {"end before start", "abc", {{0, 2}, {0, 1}}, "x", PositionEncoding::Utf16, "abc", false},
    {"negative", "abc", {{0, -1}, {0, 1}}, "x", PositionEncoding::Utf16, "abc", false},
};

TEST(Edits, ApplyByTheProtocolsPositions) {
    for (const EditCase& c : kEdits) {
        std::string text = c.text;
        EXPECT_EQ(applyEdit(text, c.range, c.replacement, c.encoding), c.ok) << c.name;
        EXPECT_EQ(text, c.result) << c.name;
    }
}

}  // namespace
}  // namespace ferrox::langserver::testing
