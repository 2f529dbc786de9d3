// ferrox-grade's command line.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "grade/cell_list.h"
#include "grade/grading_setup.h"
#include "grade/transcript_comparison.h"

namespace ferrox::grade {

// The parsed command line; a field keeps the default shown when its option is absent. Only --exact
// changes the comparison, and maxSteps and timeLimit default to grading_setup's limits.
struct GradeOptions {
    bool help = false;
    bool version = false;
    std::string reference;
    std::vector<std::string> sessions;
    std::vector<std::string> submissions;
    Comparison comparison = Comparison::FromFirstRun;
    bool loose = false;
    std::optional<std::regex> ignore;  // --ignore
    std::string startName;
    std::vector<CellRange> cells;
    bool cellsOnly = false;
    bool trace = false;
    uint64_t maxSteps = kDefaultMaxSteps;
    std::chrono::milliseconds timeLimit = kDefaultTimeLimit;
    unsigned jobs = 0;  // 0: one per processor
    std::string csvFile;
    std::string htmlFile;
    std::string feedbackFolder;
    std::vector<std::string> includeFolders;
};

// Also the first line of gradeHelpText.
constexpr const char* kGradeUsage =
    "usage: ferrox-grade --reference REF.asm --session SESSION [--session SESSION]... [options] "
    "SUBMISSION...\n";

// Nothing, with `error` set to one line, when the command line is wrong.
std::optional<GradeOptions> parseGradeOptions(const std::vector<std::string>& arguments, std::string& error);

// Returns kGradeUsage followed by the description of every option, the verdicts and the exit
// statuses.
std::string gradeHelpText();

}  // namespace ferrox::grade
