/*
 * Finds the first line where a submission's transcript departs from the reference's. Both are
 * split on newlines. Unless the comparison is exact, each side starts at its own first echoed g
 * line, so loading messages before the run are not compared, and trailing blanks are dropped.
 * Optional rules lower-case and collapse blanks, or skip lines matching a pattern. The sides
 * advance in step past skipped lines, and the first unequal pair, or one side ending early, is
 * returned with zero-based indices for differenceText.
 */
#include "grade/transcript_comparison.h"

#include <cctype>

namespace ferrox::grade {
namespace {

std::string withoutTrailingSpaces(std::string line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// Lower case, each run of blanks one space, none at either end.
std::string loosened(const std::string& line) {
    std::string out;
    for (char c : line) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            // A space is added only after a non-space, so leading blanks vanish and runs collapse;
            // e.g. "  Sum =  42 " becomes "sum = 42".
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += char(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string lastNewline(const std::string& text) {
    return text.ends_with('\n') ? "(a newline at the end)" : "(no newline at the end)";
}

// The line of the first g command: with echo on it reads "> g ADDR" (the prompt, then the line typed).
std::size_t firstRunLine(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        while (line.starts_with("> ")) line.remove_prefix(2);
        if (line == "g" || line.starts_with("g ")) return i;
    }
    // With no g, comparison starts past the end, so that side matches only another side with no g
    // lines left to compare.
    return lines.size();
}

}  // namespace

std::vector<std::string> transcriptLines(const std::string& transcript) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // A final newline adds no empty last line, and empty text gives no lines; exact mode judges
    // the final newline separately.
    while (at < transcript.size()) {
        std::size_t end = transcript.find('\n', at);
        if (end == std::string::npos) end = transcript.size();
        lines.push_back(transcript.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::optional<Difference> firstDifference(const std::string& expected, const std::string& got,
                                          const ComparisonRules& rules) {
    const std::vector<std::string> e = transcriptLines(expected), g = transcriptLines(got);
    const bool exact = rules.how == Comparison::Exact;
    const auto shown = [&](const std::vector<std::string>& lines, std::size_t at) -> std::string {
        if (at == lines.size()) return kEndOfOutput;
        // Exact mode keeps trailing blanks and '\r', so they count as differences there.
        return exact ? lines[at] : withoutTrailingSpaces(lines[at]);
    };
    const auto compared = [&](const std::string& line) { return rules.loose ? loosened(line) : line; };
    const auto pastIgnored = [&](const std::vector<std::string>& lines, std::size_t at) {
        while (rules.ignore && at < lines.size() && std::regex_search(lines[at], *rules.ignore)) ++at;
        return at;
    };
    std::size_t i = exact ? 0 : firstRunLine(e), j = exact ? 0 : firstRunLine(g);
    for (;; ++i, ++j) {
        i = pastIgnored(e, i);
        j = pastIgnored(g, j);
        if (i == e.size() && j == g.size()) {
            // The same lines, but one has a last newline the other lacks.
            if (exact && expected.ends_with('\n') != got.ends_with('\n'))
                return Difference{e.empty() ? 0 : e.size() - 1, g.empty() ? 0 : g.size() - 1,
                                  lastNewline(expected), lastNewline(got)};
            return std::nullopt;
        }
        const std::string a = shown(e, i), b = shown(g, j);
        // One side running out alone is always a difference, whatever the other side's line reads.
        if (i == e.size() || j == g.size() || compared(a) != compared(b)) return Difference{i, j, a, b};
    }
}

std::string differenceText(const Difference& d) {
    return "expected line " + std::to_string(d.expectedLine + 1) + " \"" + d.expected + "\", got line " +
           std::to_string(d.gotLine + 1) + " \"" + d.got + "\"";
}

}  // namespace ferrox::grade
