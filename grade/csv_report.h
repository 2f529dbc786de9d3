// The grades as CSV (RFC 4180), for a spreadsheet: one row per submission and session.
#pragma once

#include <string>
#include <vector>

#include "grade/session_script.h"
#include "grade/verdict.h"

namespace ferrox::grade {

// Columns: student, session, verdict, detail, then the submission's total.
std::string csvReport(const std::vector<SessionScript>& sessions,
                      const std::vector<SubmissionResult>& results);

}  // namespace ferrox::grade
