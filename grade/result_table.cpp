/*
 * Turns graded submissions into text for standard output. resultTable builds rows of strings: a
 * header from the session names, then each submission's verdict names and total. It measures each
 * column's widest cell and pads every cell but a row's last to that width plus two. failureLines
 * walks the same results: warnings first, then either one line for a submission that was not
 * graded or does not assemble, or one line per case that did not pass.
 */
#include "grade/result_table.h"

#include <algorithm>

namespace ferrox::grade {
namespace {

std::string padded(const std::string& text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

}  // namespace

std::string totalText(const SubmissionResult& result) {
    // The denominator is the number of cases recorded for this submission, not the number of
    // sessions given.
    return std::to_string(passedCount(result)) + "/" + std::to_string(result.cases.size());
}

std::string resultTable(const std::vector<SessionScript>& sessions,
                        const std::vector<SubmissionResult>& results) {
    std::vector<std::vector<std::string>> rows = {{"student"}};
    for (const SessionScript& s : sessions) rows[0].push_back(s.name);
    rows[0].push_back("total");
    for (const SubmissionResult& r : results) {
        std::vector<std::string> row = {r.submission.student};
        for (const CaseResult& c : r.cases) row.emplace_back(verdictName(c.verdict));
        row.push_back(totalText(r));
        rows.push_back(row);
    }
    // One width per header column; e.g. "student" (7) above "alice" (5) gives 7, so cells are
    // padded to 9.
    std::vector<std::size_t> widths(rows[0].size(), 0);
    for (const auto& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    std::string table;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? padded(row[i], widths[i] + 2) : row[i];
        table += line + "\n";
    }
    return table;
}

std::string failureLines(const std::vector<SessionScript>& sessions,
                         const std::vector<SubmissionResult>& results) {
    std::string lines;
    for (const SubmissionResult& r : results) {
        for (const std::string& warning : r.warnings) lines += r.submission.student + ": " + warning + "\n";
        // A submission that was not graded, or does not assemble, is one line, not one per session.
        if (!r.cases.empty() &&
            (r.cases[0].verdict == Verdict::NotGraded || r.cases[0].verdict == Verdict::DoesNotAssemble)) {
            // Only the first case's verdict decides this; its detail carries the reason.
            lines += r.submission.student + ": " + std::string(verdictName(r.cases[0].verdict)) + ": " +
                     r.cases[0].detail + "\n";
            continue;
        }
        // Cases and sessions are paired by index, and only as far as both reach.
        for (std::size_t i = 0; i < r.cases.size() && i < sessions.size(); ++i) {
            const CaseResult& c = r.cases[i];
            if (c.verdict == Verdict::Pass) continue;
            // An empty detail leaves the verdict name alone, with no trailing colon.
            lines += r.submission.student + ", " + sessions[i].name + ": " +
                     std::string(verdictName(c.verdict)) + (c.detail.empty() ? "" : ": " + c.detail) + "\n";
        }
    }
    return lines;
}

}  // namespace ferrox::grade
