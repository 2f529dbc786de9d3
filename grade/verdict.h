// What the grader says of one submission on one session, and of the submission as a whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grade/submission_source.h"
#include "grade/transcript_comparison.h"

namespace ferrox::grade {

// Each names the cause, the first that applies in this order (the program's own failures before what
// its output shows): not graded, does not assemble, ferrox failure, not loaded, no such start, runaway,
// waiting for input, wrong output, no such name, wrong cells, trace differs.
enum class Verdict {
    Pass,
    WrongOutput,
    WrongCells,    // a cell of --cells holds another value than the reference's
    NoSuchName,    // a cell of --cells is named by a name the program does not define
    TraceDiffers,  // --trace: the same output, not the same instructions
    DoesNotAssemble,
    NotLoaded,    // ferrox refused the object program (S): its reason
    NoSuchStart,  // the session's g names a start the program does not define
    Runaway,
    WaitingForInput,
    FerroxFailure,
    NotGraded
};

// "pass", "wrong output", ... as the table, the CSV file and the page write them.
std::string_view verdictName(Verdict verdict);

struct CaseResult {
    Verdict verdict = Verdict::NotGraded;
    std::string detail;                    // one line: the first error, the limit reached, the exit status
    std::optional<Difference> difference;  // for a wrong output: the first line that differs
    std::string expected;                  // the reference's console output for this session
    std::string got;                       // the submission's
};

struct SubmissionResult {
    Submission submission;
    std::string assemblerMessages;      // ferrox-asm's, as it wrote them
    std::vector<std::string> warnings;  // its warning lines: shown, not a failure by themselves
    std::vector<CaseResult> cases;      // one per session, in the sessions' order
};

// A submission passes when every session passes.
bool passed(const SubmissionResult& result);
std::size_t passedCount(const SubmissionResult& result);

}  // namespace ferrox::grade
