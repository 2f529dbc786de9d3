// The grades as one self-contained page (no network): the table, ferrox-asm's warnings, and for each
// case that did not pass, the expected and the got transcripts side by side with the first difference
// marked on each side.
#pragma once

#include <string>
#include <vector>

#include "grade/session_script.h"
#include "grade/verdict.h"

namespace ferrox::grade {

std::string htmlReport(const std::string& reference, const std::vector<SessionScript>& sessions,
                       const std::vector<SubmissionResult>& results);

// One submission's own page, to hand back: its row of the table, its warnings, and each case that did
// not pass with both transcripts; nothing of the other students.
std::string feedbackPage(const std::vector<SessionScript>& sessions, const SubmissionResult& result);

// The feedback pages' file names, one per result in order: the student's name made safe for a file
// name, "-2", "-3" ... after a name already taken (two amy.asm from two folders).
std::vector<std::string> feedbackFileNames(const std::vector<SubmissionResult>& results);

}  // namespace ferrox::grade
