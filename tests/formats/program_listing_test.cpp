// A program's listing read for the debugger: its names, and the source line of each address with the
// file and line number it came from, through includes.
#include "formats/program_listing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "formats/listing_columns.h"

namespace ferrox {
namespace {

// As ferrox-asm writes one: a program that includes a file, and its symbol table.
const char* kListing =
    "* ferrox-asm listing of /home/student/work/sum.asm\n"
    "    1                             * a comment line has no address\n"
    "    2                                     INCLUDE \"board.inc\"\n"
    "* include /home/student/work/board.inc\n"
    "    1 =ff00                       PUTCH   EQU     $FF00\n"
    "    2        0f00 12              INLINC  NOP\n"
    "* end of /home/student/work/board.inc\n"
    "    3 =1000                               ORG     $1000\n"
    "    4        1000 8e 10 29        START   LDX     #TABLE          X walks the table   \n"
    "    5        1003 bd ff 00        LOOP    JSR     PUTCH\n"
    "    6        1006 01 02 03 04 05  TABLE   FCB     1,2,3,4,5,6,7,8,9\n"
    "             100b 06 07 08 09\n"
    "    7        1000 12                      NOP     (the address again: the first line keeps it)\n"
    "* 0 errors, 0 warnings\n"
    "* start address 1000\n"
    "* symbols\n"
    "*   LOOP                1003  label\n"
    "*   PUTCH               ff00  equ\n"
    "*   START               1000  label\n"
    "*   TABLE               1006  label\n"
    "*   a_rather_long_name_of_thirty_chars 1010  label\n";

ProgramListing read(const std::string& text) {
    std::istringstream in(text);
    return readProgramListing(in);
}

TEST(ProgramListing, NamesFromTheSymbolTable) {
    const ProgramListing p = read(kListing);
    const std::map<std::string, uint16_t> expected = {{"LOOP", 0x1003},
                                                      {"PUTCH", 0xFF00},
                                                      {"START", 0x1000},
                                                      {"TABLE", 0x1006},
                                                      {"a_rather_long_name_of_thirty_chars", 0x1010}};
    EXPECT_EQ(p.symbols, expected);
    // Only labels mark addresses in a disassembly: PUTCH is a constant.
    EXPECT_EQ(p.labels.count(0xFF00), 0u);
    ASSERT_EQ(p.labels.count(0x1003), 1u);
    EXPECT_EQ(p.labels.find(0x1003)->second, "LOOP");
}

TEST(ProgramListing, SourcePlaces) {
    const ProgramListing p = read(kListing);
    struct Case {
        uint16_t address;
        const char* file;
        int line;
        const char* text;
    };
    const Case kCases[] = {
        {0x1000, "sum.asm", 4, "START   LDX     #TABLE          X walks the table"},
        {0x1003, "sum.asm", 5, "LOOP    JSR     PUTCH"},
        {0x0F00, "board.inc", 2, "INLINC  NOP"},
        {0x1006, "sum.asm", 6, "TABLE   FCB     1,2,3,4,5,6,7,8,9"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.address);
        const auto it = p.places.find(c.address);
        ASSERT_NE(it, p.places.end());
        EXPECT_EQ(it->second.file, c.file);
        EXPECT_EQ(it->second.line, c.line);
        EXPECT_EQ(it->second.text, c.text);
    }
    EXPECT_FALSE(p.places.contains(0x100B)) << "a continuation line is no source line";
    EXPECT_FALSE(p.places.contains(0xFF00)) << "an EQU's value is no address";
}

TEST(ProgramListing, WithoutASymbolTableThereAreNoNames) {
    std::string text = kListing;
    text.erase(text.find("* symbols"));
    const ProgramListing p = read(text);
    EXPECT_TRUE(p.symbols.empty());
    EXPECT_TRUE(p.labels.empty());
    EXPECT_EQ(p.places.size(), 4u);
    EXPECT_TRUE(read("").symbols.empty());
}

// Where END says the program starts, when it says.
TEST(ProgramListing, StartAddress) {
    EXPECT_EQ(read(kListing).start, std::optional<uint16_t>(0x1000));
    std::string text = kListing;
    text.erase(text.find("* start address"), std::string("* start address 1000\n").size());
    EXPECT_EQ(read(text).start, std::nullopt) << "END without an operand";
}

// The writer's line and the reader agree, for short and long names.
TEST(ProgramListing, SymbolLinesReadBack) {
    for (const char* name : {"A", "LOOP", "exactly_twenty_chars", "a_name_longer_than_twenty"}) {
        SCOPED_TRACE(name);
        const auto symbol = listing::readSymbolLine(listing::symbolLine(name, 0xBEEF, "set"));
        ASSERT_TRUE(symbol.has_value());
        EXPECT_EQ(symbol->name, name);
        EXPECT_EQ(symbol->value, 0xBEEF);
        EXPECT_EQ(symbol->kind, "set");
    }
    EXPECT_FALSE(listing::readSymbolLine("* 0 errors, 0 warnings").has_value());
    EXPECT_FALSE(listing::readSymbolLine("*   NAME  12g4  label").has_value());
}

}  // namespace
}  // namespace ferrox
