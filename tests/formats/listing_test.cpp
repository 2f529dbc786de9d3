// Listing and watch-list files: which addresses they yield, line by line.
#include "formats/listing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace ferrox {
namespace {

// A listing line with the given text in columns 14-17.
std::string listed(const std::string& address) { return "    1        " + address + " 86 01    lda #1\n"; }

struct Case {
    const char* name;
    std::string text;
    std::vector<uint16_t> expect;
};

const Case kListings[] = {
    {"only a repeat of the previous entry is dropped",
     listed("1000") + listed("1000") + listed("1002") + listed("1000"),
     {0x1000, 0x1002, 0x1000}},
    {"outside the user area",
     listed("0fff") + listed("8000") + listed("7fff") + listed("1000"),
     {0x7FFF, 0x1000}},
    {"blank address columns", listed("    ") + "short\n" + "\n", {}},
    {"star lines are skipped", "*" + listed("1000").substr(1) + listed("1004"), {0x1004}},
    {"negative field is skipped", listed("-001"), {}},
    {"uppercase digits and CRLF", "    1        10AB\r\n", {0x10AB}},
    {"last line without newline is not used", listed("1000") + "    2        1002", {0x1000}},
    {"line longer than 128 continues as its own line",
     std::string(128, ' ') + "xxxxxxxxxxxxx2000\n",
     {0x2000}},
};

TEST(Listing, Addresses) {
    for (const Case& c : kListings) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        EXPECT_EQ(readListing(in), c.expect);
    }
}

const Case kWatchLists[] = {
    {"four digits per line", "1000\n0012\n", {0x1000, 0x0012}},
    {"five characters then newline add an empty line", "1000x\n", {0x1000, 0x0000}},
    {"empty line watches zero", "\n", {0x0000}},
    {"last line without newline is not used", "1000\n2000", {0x1000}},
    {"duplicates are kept", "1000\n1000\n", {0x1000, 0x1000}},
    {"no digits", "zz\n", {0x0000}},
    {"CRLF", "abcd\r\n", {0xABCD}},
};

TEST(WatchList, Addresses) {
    for (const Case& c : kWatchLists) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        EXPECT_EQ(readWatchList(in), c.expect);
    }
}

// Each line that is not four hexadecimal digits is named with what it watches; the list is as above.
TEST(WatchList, OddLinesAreNamed) {
    struct OddCase {
        const char* name;
        const char* text;
        std::vector<std::string> warnings;
    };
    const OddCase kCases[] = {
        {"four digits per line", "1000\n0012\nabcd\r\nABCD\n", {}},
        {"a dollar sign",
         "$1046\n",
         {"p.lim:1: warning: \"$1046\" is not four hexadecimal digits; the line watches 0000 0000"}},
        {"a 0x prefix runs into a second field",
         "1000\n0x1046\n",
         {"p.lim:2: warning: \"0x1046\" is not four hexadecimal digits; the line watches 0010 0006"}},
        {"a leading space",
         " 1046\n",
         {"p.lim:1: warning: \" 1046\" is not four hexadecimal digits; the line watches 0104 0000"}},
        {"a label",
         "TOTAL\n",
         {"p.lim:1: warning: \"TOTAL\" is not four hexadecimal digits; the line watches 0000 0000"}},
        {"three digits",
         "104\n",
         {"p.lim:1: warning: \"104\" is not four hexadecimal digits; the line watches 0104"}},
        {"an empty line",
         "1000\n\n2000\n",
         {"p.lim:2: warning: \"\" is not four hexadecimal digits; the line watches 0000"}},
        {"each odd line once",
         "x\n1000\ny\n",
         {"p.lim:1: warning: \"x\" is not four hexadecimal digits; the line watches 0000",
          "p.lim:3: warning: \"y\" is not four hexadecimal digits; the line watches 0000"}},
        {"the last line without a newline",
         "1000\n2000",
         {"p.lim:2: warning: \"2000\" has no newline at the end of the file; the line watches nothing"}},
        {"a long last line without a newline",
         "1234567",
         {"p.lim:1: warning: \"1234567\" has no newline at the end of the file; the line watches 1234"}},
    };
    for (const OddCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::istringstream plain(c.text), in(c.text);
        std::vector<OddWatchLine> odd;
        EXPECT_EQ(readWatchList(in, odd), readWatchList(plain)) << "the list is read as it always was";
        std::vector<std::string> warnings;
        for (const OddWatchLine& line : odd) warnings.push_back(oddWatchLineWarning("p.lim", line));
        EXPECT_EQ(warnings, c.warnings);
    }
}

}  // namespace
}  // namespace ferrox
