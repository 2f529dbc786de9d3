// A whole class: the reference first (it must pass its own sessions), then every submission, several
// at a time, each in its own folder of the grader's work folder.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "grade/grading_setup.h"
#include "grade/session_run.h"
#include "grade/verdict.h"
#include "grade/work_folder.h"

namespace ferrox::grade {

// The reference's runs, one per session, kept for every comparison.
struct ReferenceRuns {
    std::vector<SessionRun> runs;
};

// Assembles and runs the reference. Nothing, with `error` set to one line, when it does not assemble,
// or a session does not end normally at the prompt (or, with --cells, does not show every cell).
std::optional<ReferenceRuns> runReference(const GradingSetup& setup, const std::string& source,
                                          const WorkFolder& work, std::string& error);

// One submission: assembled, then every session run and judged.
SubmissionResult gradeSubmission(const GradingSetup& setup, const ReferenceRuns& reference,
                                 const Submission& submission, const std::string& folder);

// Every submission, `jobs` at a time; `done` is called (one call at a time) as each is finished, with
// the number finished so far. The results are in the submissions' order.
std::vector<SubmissionResult> gradeClass(const GradingSetup& setup, const ReferenceRuns& reference,
                                         const std::vector<Submission>& submissions, unsigned jobs,
                                         const WorkFolder& work,
                                         const std::function<void(std::size_t)>& done);

}  // namespace ferrox::grade
