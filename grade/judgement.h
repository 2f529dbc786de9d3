// The verdict on one session: the submission's run against the reference's.
#pragma once

#include <optional>
#include <string>

#include "grade/grading_setup.h"
#include "grade/session_run.h"
#include "grade/verdict.h"

namespace ferrox::grade {

// How a run of ferrox ended, before its output is looked at: nothing when it ended normally, else
// runaway, waiting for input or ferrox failure, with its one-line detail.
std::optional<CaseResult> abnormalEnd(const ChildResult& process);

// Compares `got` with the reference's run of the same session: the output (unless cells only), the
// cells, and with --trace the logs through ferrox-trace diff.
CaseResult judgeRun(const GradingSetup& setup, const SessionRun& expected, const SessionRun& got);

}  // namespace ferrox::grade
