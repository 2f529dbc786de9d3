#include "grade/transcript_comparison.h"

namespace ferrox::grade {
namespace {

std::string withoutTrailingSpaces(std::string line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.pop_back();
    return line;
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
    return lines.size();
}

}  // namespace

std::vector<std::string> transcriptLines(const std::string& transcript) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < transcript.size()) {
        std::size_t end = transcript.find('\n', at);
        if (end == std::string::npos) end = transcript.size();
        lines.push_back(transcript.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::optional<Difference> firstDifference(const std::string& expected, const std::string& got,
                                          Comparison how) {
    const std::vector<std::string> e = transcriptLines(expected), g = transcriptLines(got);
    const bool exact = how == Comparison::Exact;
    std::size_t i = exact ? 0 : firstRunLine(e), j = exact ? 0 : firstRunLine(g);
    for (;; ++i, ++j) {
        if (i == e.size() && j == g.size()) {
            if (exact && expected != got)  // the same lines, but one has a last newline the other lacks
                return Difference{i ? i - 1 : 0, j ? j - 1 : 0, lastNewline(expected), lastNewline(got)};
            return std::nullopt;
        }
        const std::string a = i < e.size() ? (exact ? e[i] : withoutTrailingSpaces(e[i])) : kEndOfOutput;
        const std::string b = j < g.size() ? (exact ? g[j] : withoutTrailingSpaces(g[j])) : kEndOfOutput;
        if (a != b || i == e.size() || j == g.size()) return Difference{i, j, a, b};
    }
}

}  // namespace ferrox::grade
