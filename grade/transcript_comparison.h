// Whether a submission's console output is the reference's: line by line from the first g command on
// (the lines before it load the program and differ in nothing that matters), trailing spaces ignored;
// or, exactly, the whole output.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ferrox::grade {

enum class Comparison { FromFirstRun, Exact };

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
                                          Comparison how);

}  // namespace ferrox::grade
