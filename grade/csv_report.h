// The grades as CSV (RFC 4180), for a spreadsheet: one row per submission and session.
#pragma once

#include <string>
#include <vector>

#include "grade/session_script.h"
#include "grade/verdict.h"

namespace ferrox::grade {

// Columns: student, path (the .asm graded, or what the teacher gave when there is none), session,
// verdict, detail, then the submission's sessions passed, sessions in all and ferrox-asm's warnings,
// each a number.
std::string csvReport(const std::vector<SessionScript>& sessions,
                      const std::vector<SubmissionResult>& results);

}  // namespace ferrox::grade
