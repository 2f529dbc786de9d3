/*
 * Builds HTML pages as strings. htmlReport makes the class page and feedbackPage one submission's
 * page; both go through pageStart, tableHead and submissionRow. submissionRow appends each linked
 * section to a string held by the caller, and the caller places that string after the table. Every
 * text taken from submissions, sessions and transcripts passes through escaped. feedbackFileNames
 * derives one file name per result.
 */
#include "grade/html_report.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "grade/result_table.h"
#include "grade/transcript_comparison.h"

namespace ferrox::grade {
namespace {

// A transcript shows at most this many lines, around the first difference: a runaway's megabyte of
// output would make the page too heavy to open, and the lines that matter are near the difference.
constexpr std::size_t kShownLines = 400;

// Inlined in each page's style element; its classes (verdict names through cssName,
// first-difference, hidden, n) are the ones the functions below write.
constexpr const char* kStyle = R"(
body { font: 15px/1.4 system-ui, sans-serif; margin: 1.5em; color: #222; }
h1 { font-size: 1.4em; margin: 0 0 .3em; }
h2 { font-size: 1.1em; margin: 1.6em 0 .3em; }
table.grades { border-collapse: collapse; margin: .8em 0; }
table.grades th, table.grades td { border: 1px solid #ccc; padding: .25em .7em; text-align: left; }
table.grades th { background: #f2f2f2; }
td.verdict.pass { background: #e3f4e1; }
td.verdict:not(.pass) { background: #fbe3e1; }
td.verdict a { color: inherit; }
tr.hidden { display: none; }
a.warnings { font-size: .85em; color: #8a6d00; }
pre.warnings { background: #fff8e1; border-color: #e6c200; }
p.detail { font-family: ui-monospace, monospace; background: #fff8e1; padding: .3em .5em; margin: .3em 0; }
div.sides { display: flex; gap: 1em; }
div.sides > div { flex: 1; min-width: 0; }
h3 { font-size: .95em; margin: .4em 0 .2em; color: #555; }
pre { background: #f7f7f7; border: 1px solid #ddd; padding: .4em; margin: 0; overflow-x: auto;
      font: 13px/1.35 ui-monospace, monospace; }
pre span.n { display: inline-block; width: 3.5em; color: #999; user-select: none; }
pre span.first-difference { background: #ffd2cc; outline: 1px solid #d9534f; display: inline-block; min-width: 100%; }
)";

// The page's one behaviour: "only the failing" hides the rows of submissions that pass.
constexpr const char* kScript = R"(
function showOnlyFailing(only) {
  for (const row of document.querySelectorAll('table.grades tbody tr'))
    row.classList.toggle('hidden', only && row.dataset.passed === 'yes');
}
document.getElementById('only-failing').addEventListener('change', e => showOnlyFailing(e.target.checked));
)";

// Escapes these four characters for both element text and double-quoted attribute values, which is
// why the quote is among them.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Makes a verdict name with spaces into one class name, "a b" into "a-b", so that it matches a
// single CSS class.
std::string cssName(std::string_view verdict) {
    std::string name(verdict);
    std::replace(name.begin(), name.end(), ' ', '-');
    return name;
}

// Numbers are 1-based: submission 0, session 2 gives "case-1-3". Row links and section ids both
// come from here, so they match.
std::string caseId(std::size_t submission, std::size_t session) {
    return "case-" + std::to_string(submission + 1) + "-" + std::to_string(session + 1);
}

// The lines of a transcript, numbered, the line `marked` (when there is one) marked as the first
// difference.
std::string transcriptBlock(const std::string& transcript, std::optional<std::size_t> marked,
                            const std::string& side) {
    const std::vector<std::string> lines = transcriptLines(transcript);
    std::size_t from = 0;
    if (marked && *marked >= kShownLines / 2) from = *marked - kShownLines / 2;
    const std::size_t to = std::min(lines.size(), from + kShownLines);
    std::string block = "<pre class=\"transcript " + side + "\">";
    if (from > 0) block += "<span class=\"n\"></span>(" + std::to_string(from) + " lines before)\n";
    for (std::size_t i = from; i < to; ++i) {
        const bool first = marked && *marked == i;
        block += std::string(first ? "<span class=\"first-difference\">" : "") + "<span class=\"n\">" +
                 std::to_string(i + 1) + "</span>" + escaped(lines[i]) + (first ? "</span>" : "") + "\n";
    }
    // A mark at or past the last line means that side's output ended there, so an end-of-output
    // line is marked in its place.
    if (marked && *marked >= lines.size())
        block += std::string("<span class=\"first-difference\"><span class=\"n\"></span>") + kEndOfOutput +
                 "</span>\n";
    if (to < lines.size())
        block += "<span class=\"n\"></span>(" + std::to_string(lines.size() - to) + " more lines)\n";
    return block + "</pre>";
}

std::string warningsId(std::size_t submission) { return "warnings-" + std::to_string(submission + 1); }

std::string warningsBlock(const SubmissionResult& r) {
    std::string lines;
    for (const std::string& warning : r.warnings) lines += warning + "\n";
    return "<pre class=\"warnings\">" + escaped(lines) + "</pre>\n";
}

// index is the submission's, and session picks its case. A case that does not assemble shows
// ferrox-asm's messages instead of transcripts; a case that was not graded shows only the heading
// and the detail.
std::string caseSection(const SubmissionResult& r, std::size_t index, const std::string& sessionName,
                        std::size_t session) {
    const CaseResult& c = r.cases[session];
    std::string html = "<section class=\"case\" id=\"" + caseId(index, session) + "\">\n<h2>" +
                       escaped(r.submission.student) +
                       (sessionName.empty() ? "" : ", " + escaped(sessionName)) + ": " +
                       escaped(std::string(verdictName(c.verdict))) + "</h2>\n";
    if (!c.detail.empty()) html += "<p class=\"detail\">" + escaped(c.detail) + "</p>\n";
    if (c.verdict == Verdict::DoesNotAssemble) {
        html += "<h3>ferrox-asm</h3>\n<pre class=\"assembler\">" + escaped(r.assemblerMessages) + "</pre>\n";
    } else if (c.verdict != Verdict::NotGraded) {
        if (!r.warnings.empty()) html += "<h3>ferrox-asm's warnings</h3>\n" + warningsBlock(r);
        // Marks appear only when the case has a difference; otherwise, as for a runaway, both
        // transcripts are shown unmarked.
        const auto expectedMark =
            c.difference ? std::optional<std::size_t>(c.difference->expectedLine) : std::nullopt;
        const auto gotMark = c.difference ? std::optional<std::size_t>(c.difference->gotLine) : std::nullopt;
        html += "<div class=\"sides\">\n<div><h3>expected (the reference)</h3>\n" +
                transcriptBlock(c.expected, expectedMark, "expected") + "</div>\n<div><h3>got</h3>\n" +
                transcriptBlock(c.got, gotMark, "got") + "</div>\n</div>\n";
    }
    return html + "</section>\n";
}

// A passing submission's warnings have a section of their own; a failing one's are in each case's too.
std::string warningsSection(const SubmissionResult& r, std::size_t index) {
    return "<section class=\"warnings\" id=\"" + warningsId(index) + "\">\n<h2>" +
           escaped(r.submission.student) + ": assembled with warnings</h2>\n" + warningsBlock(r) +
           "</section>\n";
}

std::string pageStart(const std::string& title) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + escaped(title) +
           "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
}

std::string tableHead(const std::vector<SessionScript>& sessions) {
    std::string html = "<table class=\"grades\">\n<thead><tr><th>student</th>";
    for (const SessionScript& s : sessions) html += "<th>" + escaped(s.name) + "</th>";
    return html + "<th>total</th></tr></thead>\n<tbody>\n";
}

// One submission's row of the table, and the sections its links lead to, added to `sections`.
std::string submissionRow(const std::vector<SessionScript>& sessions, const SubmissionResult& r,
                          std::size_t i, std::string& sections) {
    // data-passed is what kScript reads to hide the rows of submissions that pass.
    std::string html = std::string("<tr data-passed=\"") + (passed(r) ? "yes" : "no") + "\" data-student=\"" +
                       escaped(r.submission.student) + "\"><td>" + escaped(r.submission.student);
    if (!r.warnings.empty()) {
        html += " <a class=\"warnings\" href=\"#" + warningsId(i) + "\">(warnings)</a>";
        // The warnings section comes before the case sections of the same submission.
        sections += warningsSection(r, i);
    }
    html += "</td>";
    for (std::size_t s = 0; s < r.cases.size() && s < sessions.size(); ++s) {
        const std::string name(verdictName(r.cases[s].verdict));
        html += "<td class=\"verdict " + cssName(name) + "\">";
        // A submission that does not assemble, or was not graded, has one section for all its
        // sessions: what it says is the same for each.
        const bool wholeSubmission =
            r.cases[s].verdict == Verdict::DoesNotAssemble || r.cases[s].verdict == Verdict::NotGraded;
        if (r.cases[s].verdict == Verdict::Pass) {
            html += name;
        } else {
            // Every session of a whole-submission verdict links to session 0's id. The section is
            // written only when s is 0, with no session name in its heading.
            html += "<a href=\"#" + caseId(i, wholeSubmission ? 0 : s) + "\">" + name + "</a>";
            if (!wholeSubmission || s == 0)
                sections += caseSection(r, i, wholeSubmission ? "" : sessions[s].name, s);
        }
        html += "</td>";
    }
    return html + "<td class=\"total\">" + totalText(r) + "</td></tr>\n";
}

}  // namespace

std::string htmlReport(const std::string& reference, const std::vector<SessionScript>& sessions,
                       const std::vector<SubmissionResult>& results) {
    const std::size_t passing = std::size_t(
        std::count_if(results.begin(), results.end(), [](const SubmissionResult& r) { return passed(r); }));
    std::string html = pageStart("ferrox-grade: " + reference);
    html += "<h1>ferrox-grade</h1>\n<p class=\"summary\">" + std::to_string(passing) + " of " +
            std::to_string(results.size()) + " submissions pass; reference " + escaped(reference) + "</p>\n";
    html += "<label><input type=\"checkbox\" id=\"only-failing\"> only the submissions that fail</label>\n";
    html += tableHead(sessions);
    std::string sections;
    // The sections gather while the rows are built and follow the whole table, so the table stays
    // compact and its links jump below.
    for (std::size_t i = 0; i < results.size(); ++i) html += submissionRow(sessions, results[i], i, sections);
    // The script comes last, after the checkbox it looks up by id when it runs.
    html += "</tbody>\n</table>\n" + sections + "<script>" + kScript + "</script>\n</body>\n</html>\n";
    return html;
}

// Uses index 0, so the page's ids are case-1-…; it has no checkbox and no script.
std::string feedbackPage(const std::vector<SessionScript>& sessions, const SubmissionResult& result) {
    const std::string& student = result.submission.student;
    std::string html = pageStart(student + ": your results");
    html += "<h1>" + escaped(student) + "</h1>\n<p class=\"summary\">" + escaped(result.submission.path) +
            ": " + std::to_string(passedCount(result)) + " of " + std::to_string(result.cases.size()) +
            " sessions pass</p>\n";
    std::string sections;
    html += tableHead(sessions) + submissionRow(sessions, result, 0, sections) + "</tbody>\n</table>\n";
    return html + sections + "</body>\n</html>\n";
}

std::vector<std::string> feedbackFileNames(const std::vector<SubmissionResult>& results) {
    std::vector<std::string> names;
    std::map<std::string, int> taken;
    for (const SubmissionResult& r : results) {
        std::string name;
        // Keeps letters, digits and - _ . and makes every other byte, including path separators
        // and each byte of a non-ASCII letter, an underscore.
        for (char c : r.submission.student)  // a file name on any system: no folders, no odd characters
            name += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ? c : '_';
        // An empty name, or one starting with a dot, gets a leading underscore, so no name is
        // empty or hidden.
        if (name.empty() || name.front() == '.') name = "_" + name;
        // Counts each cleaned name: the first amy gives amy.html and the second gives amy-2.html.
        const int seen = taken[name]++;
        names.push_back(name + (seen ? "-" + std::to_string(seen + 1) : "") + ".html");
    }
    return names;
}

}  // namespace ferrox::grade
