// Diagnostics: the assembler's own, each on the token it is about.
#include "asm/diagnostics.h"

#include "langserver/features.h"
#include "langserver/uri.h"

namespace ferrox::langserver {

// Both ends lie on one line; the span's byte offsets become the client's character units through
// characterOf.
Json rangeJson(const SourceText& file, std::size_t line, Span span, PositionEncoding encoding) {
    const std::string_view text = file.line(line);
    return {{"start", {{"line", line}, {"character", characterOf(text, span.begin, encoding)}}},
            {"end", {{"line", line}, {"character", characterOf(text, span.end, encoding)}}}};
}

Json locationJson(const SourceText& file, const std::string& path, std::size_t line, Span span,
                  PositionEncoding encoding) {
    return {{"uri", uriOfPath(path)}, {"range", rangeJson(file, line, span, encoding)}};
}

Span diagnosticSpan(std::string_view line, const std::string& message) {
    // The first quoted word of the message that the line holds: "undefined symbol 'puts'", "unknown
    // mnemonic 'lad'".
    for (std::size_t open = message.find('\''); open != std::string::npos;) {
        const std::size_t close = message.find('\'', open + 1);
        // An unmatched quote ends the search.
        if (close == std::string::npos) break;
        const std::string_view quoted = std::string_view(message).substr(open + 1, close - open - 1);
        if (!quoted.empty()) {
            if (const std::size_t at = line.find(quoted); at != std::string_view::npos)
                return {at, at + quoted.size()};
        }
        // The search resumes after the closing quote, so in "'a' vs 'b'" it tries a, then b; a
        // quoted word that the line does not hold is skipped.
        open = message.find('\'', close + 1);
    }
    // With no quoted word found, the range falls back to the operand, then the mnemonic, then the
    // label, then the trimmed line.
    const LineFields fields = lineFields(line);
    if (fields.operand) return *fields.operand;
    if (fields.mnemonicSpan) return *fields.mnemonicSpan;
    if (fields.label) return *fields.label;
    const std::string_view trimmed = assembler::trim(line);
    // The pointer difference gives the trimmed text's offset in the line; a blank line gives an
    // empty span at 0.
    const std::size_t begin = trimmed.empty() ? 0 : std::size_t(trimmed.data() - line.data());
    return {begin, begin + trimmed.size()};
}

std::map<std::string, Json> diagnosticsByFile(const Analysis& analysis, PositionEncoding encoding) {
    std::map<std::string, Json> byFile;
    // The document's own list is made first, so it is present even with no diagnostics.
    byFile[analysis.root] = Json::array();
    const SourceText& root = *analysis.file(analysis.root);
    if (analysis.tooLarge) {
        byFile[analysis.root].push_back(
            {{"range", rangeJson(root, 0, {0, 0}, encoding)},
             {"severity", 1},
             {"source", "ferrox-asm"},
             {"message", "the language service leaves files over " + std::to_string(kMaxDocumentBytes >> 20) +
                             " MiB alone: run ferrox-asm on it"}});
        // An oversized document gets this one message and nothing else.
        return byFile;
    }
    // An options-line error is pinned to the start of the first line.
    if (!analysis.optionError.empty())
        byFile[analysis.root].push_back({{"range", rangeJson(root, 0, {0, 0}, encoding)},
                                         {"severity", 1},
                                         {"source", "ferrox-asm"},
                                         {"message", "options line: " + analysis.optionError}});
    for (const assembler::Diagnostic& d : analysis.assembly.diagnostics) {
        const std::string path = d.file.empty() ? analysis.root : d.file;
        // An empty file name means the document itself; lines are 1-based, and a line of 0 or less
        // maps to the first line.
        const std::size_t line = d.line > 0 ? std::size_t(d.line - 1) : 0;
        const SourceText* file = analysis.file(path);
        // For a file that was not recorded, a zero-width range at column 0 is used.
        Json range = file ? rangeJson(*file, line, diagnosticSpan(file->line(line), d.message), encoding)
                          : Json{{"start", {{"line", line}, {"character", 0}}},
                                 {"end", {{"line", line}, {"character", 0}}}};
        Json& list = byFile[path];
        // operator[] makes a null JSON value for a new path, which must become an array before
        // push_back.
        if (list.is_null()) list = Json::array();
        list.push_back({{"range", std::move(range)},
                        {"severity", d.severity == assembler::Severity::Error ? 1 : 2},
                        {"source", "ferrox-asm"},
                        {"message", d.message}});
    }
    return byFile;
}

}  // namespace ferrox::langserver
