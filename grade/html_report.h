// The grades as one self-contained page (no network): the table, and for each case that did not pass,
// the expected and the got transcripts side by side with the first difference marked.
#pragma once

#include <string>
#include <vector>

#include "grade/session_script.h"
#include "grade/verdict.h"

namespace ferrox::grade {

std::string htmlReport(const std::string& reference, const std::vector<SessionScript>& sessions,
                       const std::vector<SubmissionResult>& results);

}  // namespace ferrox::grade
