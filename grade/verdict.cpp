/*
 * Turns verdicts into the names the reports write and counts a submission's passed sessions.
 * passed is built on passedCount, so a submission with no sessions never passes.
 */
#include "grade/verdict.h"

#include <algorithm>

namespace ferrox::grade {

std::string_view verdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::Pass: return "pass";
        case Verdict::WrongOutput: return "wrong output";
        case Verdict::WrongCells: return "wrong cells";
        case Verdict::NoSuchName: return "no such name";
        case Verdict::TraceDiffers: return "trace differs";
        case Verdict::DoesNotAssemble: return "does not assemble";
        case Verdict::NotLoaded: return "not loaded";
        case Verdict::NoSuchStart: return "no such start";
        case Verdict::Runaway: return "runaway";
        case Verdict::WaitingForInput: return "waiting for input";
        case Verdict::FerroxFailure: return "ferrox failure";
        case Verdict::NotGraded: return "not graded";
    }
    // Every case above returns, so this is reached only for a value outside the enumerators, which
    // then reads as not graded.
    return "not graded";
}

std::size_t passedCount(const SubmissionResult& result) {
    return std::size_t(std::count_if(result.cases.begin(), result.cases.end(),
                                     [](const CaseResult& c) { return c.verdict == Verdict::Pass; }));
}

bool passed(const SubmissionResult& result) {
    // The empty check matters: with no cases, passedCount is 0 and size is 0, so without it a
    // submission that was never run would count as passed.
    return !result.cases.empty() && passedCount(result) == result.cases.size();
}

}  // namespace ferrox::grade
