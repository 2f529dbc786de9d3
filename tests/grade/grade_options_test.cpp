// ferrox-grade's command line: what each option sets, and one line for each mistake.
#include "grade/grade_options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ferrox::grade {
namespace {

// Splits on runs of whitespace with no quoting, so each test line must avoid arguments that
// contain spaces; "--ignore ^Name" stays one word.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    return w;
}

// Holds the three things every run needs: a reference, at least one session and a submission. The
// trailing space keeps whatever a case appends a separate word.
const std::string kNeeded = "--reference r.asm --session s.txt a.asm ";

TEST(GradeOptions, WhatEachOptionSets) {
    std::string error;
    // Also checks that a second --session and a submission written after the options add to the
    // lists rather than replacing them. "--cells-only 1039" must put exactly one entry in cells
    // and set cellsOnly.
    const auto o = parseGradeOptions(words(kNeeded + "--session t.txt b --exact --cells-only 1039 --trace "
                                                     "--max-steps 2M --time-limit 2.5 -j 3 --csv g.csv "
                                                     "--html g.html -I inc --loose --ignore ^Name "
                                                     "--start MAIN --feedback back"),
                                     error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->reference, "r.asm");
    EXPECT_EQ(o->sessions, (std::vector<std::string>{"s.txt", "t.txt"}));
    EXPECT_EQ(o->submissions, (std::vector<std::string>{"a.asm", "b"}));
    EXPECT_EQ(o->comparison, Comparison::Exact);
    ASSERT_EQ(o->cells.size(), 1u);
    EXPECT_TRUE(o->cellsOnly);
    EXPECT_TRUE(o->trace);
    // M is a binary multiple: 2M is 2 × 2^20 = 2097152 steps, not 2000000.
    EXPECT_EQ(o->maxSteps, 2u << 20);
    // Seconds may have a fraction: 2.5 becomes 2500 milliseconds.
    EXPECT_EQ(o->timeLimit, std::chrono::milliseconds(2500));
    EXPECT_EQ(o->jobs, 3u);
    EXPECT_EQ(o->csvFile, "g.csv");
    EXPECT_EQ(o->htmlFile, "g.html");
    EXPECT_EQ(o->includeFolders, (std::vector<std::string>{"inc"}));
    EXPECT_TRUE(o->loose);
    ASSERT_TRUE(o->ignore);
    // The ^ anchors the pattern at the start of a line. "Name? " matches, while "my Name? " has
    // Name only in the middle, so it does not.
    EXPECT_TRUE(std::regex_search("Name? ", *o->ignore));
    EXPECT_FALSE(std::regex_search("my Name? ", *o->ignore));
    EXPECT_EQ(o->startName, "MAIN");
    EXPECT_EQ(o->feedbackFolder, "back");
}

TEST(GradeOptions, Defaults) {
    std::string error;
    const auto o = parseGradeOptions(words(kNeeded), error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->comparison, Comparison::FromFirstRun);
    EXPECT_TRUE(o->cells.empty());
    EXPECT_FALSE(o->trace);
    EXPECT_FALSE(o->loose);
    EXPECT_FALSE(o->ignore);
    EXPECT_EQ(o->startName, "");
    EXPECT_EQ(o->feedbackFolder, "");
    EXPECT_EQ(o->maxSteps, kDefaultMaxSteps);
    EXPECT_EQ(o->timeLimit, kDefaultTimeLimit);
    // Zero here is not an error. It leaves the choice of job count to the processor count, whereas
    // an explicit "-j 0" is rejected below.
    EXPECT_EQ(o->jobs, 0u) << "one per processor";
}

// Each line must make parsing fail and must produce exactly this one error text. "-jx" shows a
// value glued to -j is still read as the value x. 1.5M and 1.2345 are rejected even though they
// are above 0. 10000 starts with a digit, so it is not a name, and as hexadecimal it is too wide
// for a 16-bit address.
TEST(GradeOptions, Mistakes) {
    struct Case {
        std::string line, error;
    };
    const Case kCases[] = {
        {"--session s.txt a.asm", "no --reference REF.asm"},
        {"--reference r.asm a.asm", "no --session SESSION"},
        {"--reference r.asm --session s.txt", "no submission to grade"},
        {kNeeded + "--reference q.asm", "--reference given twice"},
        {kNeeded + "--session", "--session needs a value"},
        {kNeeded + "-j 0", "-j 0: not a number of processes above 0"},
        {kNeeded + "-jx", "-j x: not a number of processes above 0"},
        {kNeeded + "--max-steps 0",
         "--max-steps 0: not a count above 0 (digits, with an optional K, M or G)"},
        {kNeeded + "--max-steps 1.5M",
         "--max-steps 1.5M: not a count above 0 (digits, with an optional K, M or G)"},
        {kNeeded + "--time-limit 0", "--time-limit 0: not a number of seconds above 0"},
        {kNeeded + "--time-limit 1.2345", "--time-limit 1.2345: not a number of seconds above 0"},
        {kNeeded + "--time-limit -1", "--time-limit -1: not a number of seconds above 0"},
        {kNeeded + "--cells", "--cells needs a value"},
        {kNeeded + "--cells 10000", "--cells: '10000' is neither an address (hexadecimal) nor a name"},
        {kNeeded + "--verbose", "unknown option --verbose"},
        {kNeeded + "--ignore", "--ignore needs a value"},
        {kNeeded + "--ignore a(b", "--ignore a(b: not a regular expression"},
        {kNeeded + "--start 1000", "--start 1000: not a name (a letter or _, then letters, digits and _)"},
        {kNeeded + "--start MAIN+2",
         "--start MAIN+2: not a name (a letter or _, then letters, digits and _)"},
        {kNeeded + "--feedback", "--feedback needs a value"},
    };
    for (const Case& c : kCases) {
        std::string error;
        // The empty result and the error text are checked separately, so a parse that fails with
        // the wrong message still fails the test.
        EXPECT_FALSE(parseGradeOptions(words(c.line), error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

}  // namespace
}  // namespace ferrox::grade
