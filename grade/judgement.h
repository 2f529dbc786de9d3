// The verdict on one session: the submission's run against the reference's, by cause, before any
// comparison: how ferrox ended, whether it loaded the program, whether the session's start is the
// program's; then the output, the cells and the trace.
#pragma once

#include <optional>
#include <string>

#include "formats/program_listing.h"
#include "grade/grading_setup.h"
#include "grade/session_run.h"
#include "grade/verdict.h"

namespace ferrox::grade {

// How a run of ferrox ended, before its output is looked at: nothing when it ended normally, else
// runaway, waiting for input or ferrox failure, with its one-line detail. `program` names a
// runaway's place at the step limit.
std::optional<CaseResult> abnormalEnd(const ChildResult& process, const ProgramListing& program = {});

// ferrox's reason for not loading the program (its line after S, without "ERROR: "); nothing when it
// loaded it.
std::optional<std::string> notLoadedReason(const std::string& transcript);

// Compares `got` with the reference's run of the same session: the output (unless cells only), the
// cells, and with --trace the logs through ferrox-trace diff. `program` is the submission's listing;
// `startProblem` says why the session cannot start it, when it cannot.
CaseResult judgeRun(const GradingSetup& setup, const SessionScript& session, const SessionRun& expected,
                    const SessionRun& got, const ProgramListing& program, const std::string& startProblem);

}  // namespace ferrox::grade
