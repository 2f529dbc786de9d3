// The grades as text for standard output: a table (student, one column per session, total), then one
// line for each case that did not pass, saying why, and one for each warning of ferrox-asm.
#pragma once

#include <string>
#include <vector>

#include "grade/session_script.h"
#include "grade/verdict.h"

namespace ferrox::grade {

// "2/2" ... the total column: sessions passed out of all.
std::string totalText(const SubmissionResult& result);

std::string resultTable(const std::vector<SessionScript>& sessions,
                        const std::vector<SubmissionResult>& results);

// "bob, add: wrong output: expected line 7 "sum = 42", got line 7 "sum = 41"" for each case not
// passed, after the submission's warnings from ferrox-asm ("bob: bob.asm:3: warning: ...").
std::string failureLines(const std::vector<SessionScript>& sessions,
                         const std::vector<SubmissionResult>& results);

}  // namespace ferrox::grade
