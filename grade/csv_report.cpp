#include "grade/csv_report.h"

#include "grade/result_table.h"

namespace ferrox::grade {
namespace {

std::string field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

}  // namespace

std::string csvReport(const std::vector<SessionScript>& sessions,
                      const std::vector<SubmissionResult>& results) {
    std::string csv = "student,session,verdict,detail,total\r\n";
    for (const SubmissionResult& r : results)
        for (std::size_t i = 0; i < r.cases.size() && i < sessions.size(); ++i)
            csv += field(r.submission.student) + "," + field(sessions[i].name) + "," +
                   field(std::string(verdictName(r.cases[i].verdict))) + "," + field(r.cases[i].detail) +
                   "," + field(totalText(r)) + "\r\n";
    return csv;
}

}  // namespace ferrox::grade
