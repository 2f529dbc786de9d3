// What every run of a grading shares: the programs, the sessions, how outputs are compared and the
// limits each run has.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "grade/cell_list.h"
#include "grade/session_script.h"
#include "grade/tool_paths.h"
#include "grade/transcript_comparison.h"

namespace ferrox::grade {

constexpr uint64_t kDefaultMaxSteps = 10'000'000;  // far beyond any exercise, a fraction of a second
constexpr std::chrono::milliseconds kDefaultTimeLimit{10'000};

struct GradingSetup {
    ToolPaths tools;
    std::vector<SessionScript> sessions;
    ComparisonRules comparison;
    std::string startName;         // --start: what {start} stands for in a program whose END gives none
    std::vector<CellRange> cells;  // compared as well as the output, or instead when cellsOnly
    bool cellsOnly = false;
    bool trace = false;  // compare the runs' logs too
    uint64_t maxSteps = kDefaultMaxSteps;
    std::chrono::milliseconds timeLimit = kDefaultTimeLimit;
    std::vector<std::string> includeFolders;  // -I for ferrox-asm, beside the source's own folder
};

}  // namespace ferrox::grade
