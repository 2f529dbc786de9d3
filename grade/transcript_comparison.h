// Whether a submission's console output is the reference's: line by line from the first g command on
// (the lines before it load the program and differ in nothing that matters), trailing spaces ignored;
// or, exactly, the whole output. Either way more loosely on request: case and runs of blanks ignored,
// and lines that match a pattern (a prompt the assignment leaves free) left out on both sides.
#pragma once

#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace ferrox::grade {

enum class Comparison { FromFirstRun, Exact };

struct ComparisonRules {
    Comparison how = Comparison::FromFirstRun;
    bool loose = false;                // upper and lower case alike, a run of blanks as one space
    std::optional<std::regex> ignore;  // a line in which this is found is left out on both sides
};

// The first line where two transcripts part, as numbers into each one's lines (0 = the first line of
// the transcript, not of the part compared), and the two lines; "(end of output)" where one ended.
struct Difference {
    std::size_t expectedLine = 0;
    std::size_t gotLine = 0;
    std::string expected;
    std::string got;
};

constexpr const char* kEndOfOutput = "(end of output)";

std::vector<std::string> transcriptLines(const std::string& transcript);

// Nothing when they agree.
std::optional<Difference> firstDifference(const std::string& expected, const std::string& got,
                                          const ComparisonRules& rules);
inline std::optional<Difference> firstDifference(const std::string& expected, const std::string& got,
                                                 Comparison how) {
    return firstDifference(expected, got, ComparisonRules{how, false, std::nullopt});
}

// "expected line 4 "***", got line 5 "****"": both sides' line numbers, counted from 1.
std::string differenceText(const Difference& difference);

}  // namespace ferrox::grade
