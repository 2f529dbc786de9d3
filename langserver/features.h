// The language features, each a translation of what the assembler found (analysis.h) into the
// protocol's JSON: diagnostics, hover, completion, navigation (definition, references, highlights,
// rename, symbols), inlay hints and formatting.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "langserver/analysis.h"
#include "langserver/source_fields.h"
#include "langserver/text_positions.h"

namespace ferrox::langserver {

using Json = nlohmann::json;

// A document as one feature sees it: its analysis and which of the analysis's files it is.
struct View {
    const Analysis& analysis;
    const SourceText& file;
    std::string path;
    PositionEncoding encoding;
};

// Protocol errors a feature can answer with.
constexpr int kRequestFailed = -32803;

Json rangeJson(const SourceText& file, std::size_t line, Span span, PositionEncoding encoding);
Json locationJson(const SourceText& file, const std::string& path, std::size_t line, Span span,
                  PositionEncoding encoding);

// Each file's diagnostics (by path; the document's own always present), with the range of the token
// a message names, else the operand, the mnemonic or the line.
std::map<std::string, Json> diagnosticsByFile(const Analysis& analysis, PositionEncoding encoding);
// The range a diagnostic's message points at within its line.
Span diagnosticSpan(std::string_view line, const std::string& message);

Json hover(const View& view, Position at);
Json completion(const View& view, Position at);

Json definition(const View& view, Position at);
Json references(const View& view, Position at, bool includeDeclaration);
Json highlights(const View& view, Position at);
Json prepareRename(const View& view, Position at);
// The workspace edit of a rename, or the reason it is refused.
struct RenameResult {
    Json edit;
    std::string refusal;
};
RenameResult rename(const View& view, Position at, const std::string& newName);
Json documentSymbols(const View& view);
// Adds the symbols of one analysis whose name contains `query` (any case), once each.
void addWorkspaceSymbols(const Analysis& analysis, const std::string& query, PositionEncoding encoding,
                         Json& into, std::set<std::string>& seen);

Json inlayHints(const View& view, Range range);
// The document laid out in the examples' columns: label 1, mnemonic 9, operand 17, comment 33. A line
// is changed only when the assembler reads the new one exactly as the old.
Json formatting(const View& view, const assembler::AssemblyOptions& options);

// The columns of formatting, counted from 0.
constexpr std::size_t kMnemonicColumn = 8;
constexpr std::size_t kOperandColumn = 16;
constexpr std::size_t kCommentColumn = 32;

}  // namespace ferrox::langserver
