// A watch list written other than as four hexadecimal digits a line: the traced run watches what it
// always did, and each such line is named on the standard error, with what it watches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "session.h"

namespace ferrox {
namespace {

using testing::SessionFixture;

// The log's first record's watched cells: the lines after "  == indicated" up to "  == I/O".
std::string firstWatchedCells(const std::string& log) {
    const std::size_t from = log.find("  == indicated\n");
    const std::size_t to = log.find("  == I/O\n", from);
    if (from == std::string::npos || to == std::string::npos) return "(no watched cells)";
    return log.substr(from + 15, to - from - 15);
}

TEST_F(SessionFixture, OddWatchListLinesAreNamed) {
    for (const char* name : {"sum.obj", "sum.lst"}) copyExample(name);
    writeFile("sum.lim", "1039\n$103a\n0x1039\n 103a\nTOTAL\n103a\n");
    writeFile("session.in", "S sum.obj\nL\ng 1000\nQ\n");
    const std::string command = "cd '" + folder.string() +
                                "' && timeout 20 '" FERROX_BINARY
                                "' < session.in > session.out 2> session.err";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile("session.err"),
              "sum.lim:2: warning: \"$103a\" is not four hexadecimal digits; the line watches 0000 0000\n"
              "sum.lim:3: warning: \"0x1039\" is not four hexadecimal digits; the line watches 0010 0009\n"
              "sum.lim:4: warning: \" 103a\" is not four hexadecimal digits; the line watches 0103 0000\n"
              "sum.lim:5: warning: \"TOTAL\" is not four hexadecimal digits; the line watches 0000 0000\n");
    EXPECT_NE(readFile("session.out").find("087f\n"), std::string::npos) << readFile("session.out");
    // The cells as the board has always read such a list, four to a line.
    EXPECT_EQ(firstWatchedCells(readFile("sum.log")),
              "  mem[1039]=00   mem[0000]=00   mem[0000]=00   mem[0010]=00\n"
              "  mem[0009]=00   mem[0103]=30   mem[0000]=00   mem[0000]=00\n"
              "  mem[0000]=00   mem[103a]=00 \n");

    // A list of four hexadecimal digits a line says nothing.
    copyExample("sum.lim");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readFile("session.err"), "");
}

}  // namespace
}  // namespace ferrox
