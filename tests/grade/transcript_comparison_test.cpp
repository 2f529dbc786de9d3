// Where two console outputs part: from the first g on with trailing spaces ignored, or exactly; more
// loosely with --loose and --ignore.
#include "grade/transcript_comparison.h"

#include <gtest/gtest.h>

namespace ferrox::grade {
namespace {

// One comparison to run: the two outputs, the mode, and, when they differ, where each side parts.
struct Case {
    const char* what;
    std::string expected, got;
    Comparison how;
    bool same;
    std::size_t expectedLine = 0, gotLine = 0;  // when they differ
    std::string expectedText = "", gotText = "";
};

// Two lines before any g, which the first-run comparison must skip.
const std::string kStart = "ferrox 6809 monitor\n> S prog.obj\n";

const Case kCases[] = {
    {"the same", kStart + "> g START\n***\n> Q\n", kStart + "> g START\n***\n> Q\n", Comparison::FromFirstRun,
     true},
    {"a line differs", kStart + "> g START\n***\n> Q\n", kStart + "> g START\n****\n> Q\n",
     Comparison::FromFirstRun, false, 3, 3, "***", "****"},
    {"lines before the first g are not compared", "x\n> g 1000\nok\n", "y\nz\n> g 1000\nok\n",
     Comparison::FromFirstRun, true},
    {"the g line is compared", "> g 1000\n", "> g 1001\n", Comparison::FromFirstRun, false, 0, 0, "> g 1000",
     "> g 1001"},
    {"stacked prompts before g", "x\n> > g START\nok\n", "> > g START\nok\n", Comparison::FromFirstRun, true},
    {"go is no g", "> go\n> g 1\nA\n", "> g 1\nA\n", Comparison::FromFirstRun, true},
    {"trailing spaces ignored", "> g 1\n*** \n", "> g 1\n***\n", Comparison::FromFirstRun, true},
    {"leading spaces are not", "> g 1\n***\n", "> g 1\n ***\n", Comparison::FromFirstRun, false, 1, 1, "***",
     " ***"},
    {"the submission's output ends early", "> g 1\na\nb\n", "> g 1\na\n", Comparison::FromFirstRun, false, 2,
     2, "b", kEndOfOutput},
    {"the submission's output goes on", "> g 1\na\n", "> g 1\na\nextra\n", Comparison::FromFirstRun, false, 2,
     2, kEndOfOutput, "extra"},
    {"neither runs g", "a\n", "b\n", Comparison::FromFirstRun, true},
    {"exact: lines before g count", "x\n> g 1\n", "y\n> g 1\n", Comparison::Exact, false, 0, 0, "x", "y"},
    {"exact: trailing spaces count", "> g 1\n***\n", "> g 1\n*** \n", Comparison::Exact, false, 1, 1, "***",
     "*** "},
    {"exact: the last newline counts", "> g 1\n", "> g 1", Comparison::Exact, false, 0, 0,
     "(a newline at the end)", "(no newline at the end)"},
    {"exact: the same", "a\n> ", "a\n> ", Comparison::Exact, true},
};

TEST(FirstDifference, Table) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const auto d = firstDifference(c.expected, c.got, c.how);
        // ASSERT rather than EXPECT, so a row whose result disagrees on sameness stops before d is
        // dereferenced.
        ASSERT_EQ(!d.has_value(), c.same);
        if (!d) continue;
        EXPECT_EQ(d->expectedLine, c.expectedLine);
        EXPECT_EQ(d->gotLine, c.gotLine);
        EXPECT_EQ(d->expected, c.expectedText);
        EXPECT_EQ(d->got, c.gotText);
    }
}

// --loose and --ignore: what each lets pass, and that a difference still names each side's own line.
struct RuleCase {
    const char* what;
    std::string expected, got;
    bool loose;
    const char* ignore;  // nullptr: none
    Comparison how;
    bool same;
    std::size_t expectedLine = 0, gotLine = 0;
    std::string expectedText = "", gotText = "";
};

const RuleCase kRules[] = {
    {"case differs: not the same", "> g 1\nText?\n", "> g 1\ntext?\n", false, nullptr,
     Comparison::FromFirstRun, false, 1, 1, "Text?", "text?"},
    {"loose: case ignored", "> g 1\nText?\n", "> g 1\ntext?\n", true, nullptr, Comparison::FromFirstRun,
     true},
    {"loose: runs of blanks are one space", "> g 1\nsum =  42\n", "> g 1\nsum = \t42\n", true, nullptr,
     Comparison::FromFirstRun, true},
    {"loose: blanks at either end ignored", "> g 1\n  a b\n", "> g 1\na b  \n", true, nullptr,
     Comparison::FromFirstRun, true},
    {"loose: a missing blank is still a difference", "> g 1\nsum = 42\n", "> g 1\nsum =42\n", true, nullptr,
     Comparison::FromFirstRun, false, 1, 1, "sum = 42", "sum =42"},
    {"loose and exact: the whole output, loosely", "X\n> g 1\n", "x\n> G 1\n", true, nullptr,
     Comparison::Exact, true},
    {"ignore: a prompt of the student's own", "> g 1\n***\n", "> g 1\nStars:\n***\n", false,
     "^Stars:", Comparison::FromFirstRun, true},
    {"ignore: left out on both sides", "> g 1\nname? \n***\n", "> g 1\n***\nyour name? \n", false, "name\\?",
     Comparison::FromFirstRun, true},
    {"ignore: the lines after it are numbered as they stand", "> g 1\n***\n", "> g 1\nStars:\n****\n", false,
     "^Stars:", Comparison::FromFirstRun, false, 1, 2, "***", "****"},
    {"ignore: an ignored last line is no end of output", "> g 1\na\n", "> g 1\na\nbye\n", false, "^bye$",
     Comparison::FromFirstRun, true},
};

TEST(FirstDifference, LooseAndIgnored) {
    for (const RuleCase& c : kRules) {
        SCOPED_TRACE(c.what);
        // No ignore pattern unless the row gives one; loose applies even in Exact mode, where "X"
        // and "x" and "g" and "G" then pass.
        ComparisonRules rules{c.how, c.loose, std::nullopt};
        if (c.ignore) rules.ignore = std::regex(c.ignore);
        const auto d = firstDifference(c.expected, c.got, rules);
        ASSERT_EQ(!d.has_value(), c.same);
        if (!d) continue;
        EXPECT_EQ(d->expectedLine, c.expectedLine);
        EXPECT_EQ(d->gotLine, c.gotLine);
        EXPECT_EQ(d->expected, c.expectedText);
        EXPECT_EQ(d->got, c.gotText);
    }
}

TEST(DifferenceText, NamesBothLines) {
    EXPECT_EQ(differenceText({3, 4, "***", "****"}), "expected line 4 \"***\", got line 5 \"****\"");
}

}  // namespace
}  // namespace ferrox::grade
