/*
 * Builds the grades as CSV text with one row per case, each text field quoted through field when
 * it needs it, and the submission's three totals repeated on every one of its rows. Rows end in
 * CRLF, and the header row names the eight columns.
 */
#include "grade/csv_report.h"

namespace ferrox::grade {
namespace {

// Returns the text as it is unless it holds a comma, quote, CR or LF; otherwise it wraps the text
// in quotes and doubles each inner quote, so a,b becomes "a,b" and say "hi" becomes "say ""hi""".
std::string field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

}  // namespace

std::string csvReport(const std::vector<SessionScript>& sessions,
                      const std::vector<SubmissionResult>& results) {
    std::string csv = "student,path,session,verdict,detail,passed,sessions,warnings\r\n";
    for (const SubmissionResult& r : results) {
        // Falls back to the submission's path when it has no source.
        const std::string path = r.submission.source.empty() ? r.submission.path : r.submission.source;
        // The totals as two numbers: "2/3" would become a date in a spreadsheet.
        const std::string totals = std::to_string(passedCount(r)) + "," + std::to_string(r.cases.size()) +
                                   "," + std::to_string(r.warnings.size());
        // Stops at the shorter of the cases and the sessions, so a result with no cases writes no
        // row at all.
        for (std::size_t i = 0; i < r.cases.size() && i < sessions.size(); ++i)
            csv += field(r.submission.student) + "," + field(path) + "," + field(sessions[i].name) + "," +
                   field(std::string(verdictName(r.cases[i].verdict))) + "," + field(r.cases[i].detail) +
                   "," + totals + "\r\n";
    }
    return csv;
}

}  // namespace ferrox::grade
