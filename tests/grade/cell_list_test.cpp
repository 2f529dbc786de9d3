// --cells: the list as written, the d lines for it, and the cells read back from an echoed transcript.
#include "grade/cell_list.h"

#include <gtest/gtest.h>

namespace ferrox::grade {
namespace {

struct ListCase {
    const char* text;
    bool valid;
    std::string commands;  // the d lines, when valid
};

const ListCase kLists[] = {
    {"1039", true, "d 1039\n"},
    {"1039-103a,COUNT", true, "d 1039\nd COUNT\n"},
    {"TOTAL+1", true, "d TOTAL+1\n"},
    {"1000-10ff", true, "d 1000\n"},
    {"1000-1100", false, ""},
    {"2000-1000", false, ""},
    {"COUNT-2000", false, ""},
    {"", false, ""},
    {"1039,,103a", false, ""},
    {"10 39", false, ""},
    {"12345", false, ""},
};

TEST(ParseCellList, Table) {
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto cells = parseCellList(c.text, error);
        ASSERT_EQ(cells.has_value(), c.valid) << error;
        if (cells) {
            EXPECT_EQ(cellDumpCommands(*cells), c.commands);
        } else {
            EXPECT_EQ(error.rfind("--cells: ", 0), 0u) << error;
        }
    }
}

const std::string kDump1038 =
    "1038: 00 03 41 00 00 00 00 00 00 00 00 00 00 00 00 00  ..A.............\n"
    "1048: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  ................\n";

TEST(ReadCells, FromTheGradersDumps) {
    std::string error;
    const auto cells = parseCellList("1039-103a,COUNT", error);
    ASSERT_TRUE(cells);
    const std::string output = "banner\n> S prog.obj\n> g START\n***\n";
    const CellReading reading =
        readCells(output + "> d 1039\n" + kDump1038 + "> d COUNT\n" + kDump1038 + "> Q\n", *cells);
    EXPECT_EQ(reading.output, output);
    EXPECT_EQ(reading.cells, "1039: 00\n103a: 03\nCOUNT: 00\n");
}

TEST(ReadCells, TheSessionsOwnDIsNotTheGraders) {
    std::string error;
    const auto cells = parseCellList("COUNT", error);
    ASSERT_TRUE(cells);
    const std::string output = "> d COUNT\n" + kDump1038 + "> g START\n";
    const CellReading reading = readCells(output + "> d COUNT\n1040: 07 00\n> Q\n", *cells);
    EXPECT_EQ(reading.output, output);
    EXPECT_EQ(reading.cells, "COUNT: 07\n");
}

TEST(ReadCells, MissingDumpsShowQuestionMarks) {
    std::string error;
    const auto cells = parseCellList("1039-103a", error);
    ASSERT_TRUE(cells);
    const CellReading reading = readCells("> g START\npress a key: d 1039\n", *cells);
    EXPECT_EQ(reading.output, "> g START\npress a key: d 1039\n") << "a program took the d line as its input";
    EXPECT_EQ(reading.cells, "1039: ??\n103a: ??\n");
}

}  // namespace
}  // namespace ferrox::grade
