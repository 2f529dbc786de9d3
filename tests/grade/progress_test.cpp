// Progress on a terminal only: a count and a bar on standard error, redrawn in place, and gone at the
// end; nothing when standard error is a file or a pipe.
#include <string>

#include "grade/progress_bar.h"
#include "grade_fixture.h"

namespace ferrox {
namespace {

using testing::GradeFixture;
using testing::kSessions;

TEST(ProgressLine, Table) {
    struct Case {
        std::size_t done, total;
        std::string line;
    };
    const Case kCases[] = {
        {0, 3, "[..............................] 0/3 graded"},
        {1, 3, "[##########....................] 1/3 graded"},
        {3, 3, "[##############################] 3/3 graded"},
        {7, 120, "[#.............................]   7/120 graded"},
        {0, 0, "[##############################] 0/0 graded"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(grade::progressLine(c.done, c.total), c.line) << c.done << "/" << c.total;
}

// script(1) gives ferrox-grade a terminal and keeps what was written to it.
TEST_F(GradeFixture, ProgressOnATerminalOnly) {
    const std::string command = "cd '" FERROX_CLASS_FOLDER "' && script -qec \"'" +
                                (bin / "ferrox-grade").string() + "' -I '" FERROX_ROM_FOLDER "' " +
                                kSessions + " alice.asm carol.asm > '" + temporary.file("table.out") +
                                "'\" '" + temporary.file("terminal.out") + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()) != -1, true);
    const std::string terminal = temporary.read("terminal.out");
    for (const char* drawn :
         {"\r[..............................] 0/2 graded", "\r[###############...............] 1/2 graded",
          "\r[##############################] 2/2 graded", "\r                                           \r"})
        EXPECT_NE(terminal.find(drawn), std::string::npos) << drawn << "\n" << terminal;
    EXPECT_EQ(temporary.read("table.out").rfind("student", 0), 0u) << "the table on standard output";

    const auto piped = grade(std::string(kSessions) + " alice.asm carol.asm");
    EXPECT_EQ(piped.errors, "");
}

}  // namespace
}  // namespace ferrox
