// Following names: definition, references, highlights, rename, document and workspace symbols. A name
// is a label or a word of an operand as the assembler splits the line; it refers to the symbol of the
// same spelling (names are case-sensitive).
#include <algorithm>

#include "asm/expression.h"
#include "asm/mnemonics.h"
#include "asm/pass.h"
#include "asm/register_names.h"
#include "core/hex_text.h"
#include "langserver/features.h"
#include "langserver/uri.h"

namespace ferrox::langserver {

namespace {

using namespace assembler;

// The symbol named at a position, with its token.
struct Named {
    // name and symbol point into the analysis's symbol map and stay valid only while that map is
    // unchanged.
    const std::string* name = nullptr;
    const Symbol* symbol = nullptr;
    Token token;
};

std::optional<Named> namedAt(const View& view, Position at) {
    const std::string_view line = view.file.line(std::size_t(at.line));
    std::optional<Token> token = tokenAt(line, byteOf(line, at.character, view.encoding));
    // Only labels and operand words can name a symbol; the lookup matches the exact spelling.
    if (!token || (token->kind != TokenKind::Label && token->kind != TokenKind::Name)) return std::nullopt;
    const auto it = view.analysis.assembly.symbols.find(token->text);
    if (it == view.analysis.assembly.symbols.end()) return std::nullopt;
    return Named{&it->first, &it->second, std::move(*token)};
}

struct Occurrence {
    // path and file point into analysis.files; line is zero-based.
    const std::string* path;
    const SourceText* file;
    std::size_t line;
    Token token;
};

// Every label and operand word that spells `name`, in the files of the analysis (or only `onlyPath`).
std::vector<Occurrence> occurrences(const Analysis& analysis, const std::string& name,
                                    const std::string* onlyPath = nullptr) {
    std::vector<Occurrence> found;
    for (const auto& [path, file] : analysis.files) {
        if (onlyPath && path != *onlyPath) continue;
        for (std::size_t n = 0; n < file.starts.size(); ++n) {
            const std::string_view line = file.line(n);
            // The substring test skips tokenizing lines that cannot contain the name; the token
            // test then keeps only whole, exact matches.
            if (line.find(name) == std::string_view::npos) continue;
            for (Token& t : lineTokens(line))
                if ((t.kind == TokenKind::Label || t.kind == TokenKind::Name) && t.text == name)
                    found.push_back({&path, &file, n, std::move(t)});
        }
    }
    return found;
}

bool isDefinition(const Occurrence& o, const Symbol& symbol) {
    // The definition is the label token on the symbol's 1-based line in the symbol's own file.
    return o.token.kind == TokenKind::Label && *o.path == symbol.file && int(o.line) + 1 == symbol.line;
}

// The name's first appearance on the line, or an empty span at column 0 when the spelling does not
// occur; "COUNT equ 3" gives {0, 5} for COUNT.
Span definitionSpan(const SourceText& file, const std::string& name, std::size_t line) {
    const std::string_view text = file.line(line);
    const std::size_t at = text.find(name);
    return at == std::string_view::npos ? Span{0, 0} : Span{at, at + name.size()};
}

// The numbers are LSP SymbolKind values, so labels appear to the client as functions and SET
// symbols as variables.
int symbolKindNumber(SymbolKind kind) {
    switch (kind) {
        case SymbolKind::Label: return 12;     // Function
        case SymbolKind::Constant: return 14;  // Constant
        default: return 13;                    // Variable
    }
}

// Four hex digits up to $FFFF, else eight of the low 32 bits: 0x12345 gives "$00012345".
std::string valueText(int64_t value) { return "$" + hex::text(uint32_t(value), value > 0xFFFF ? 8 : 4); }

}  // namespace

Json definition(const View& view, Position at) {
    const std::optional<Named> named = namedAt(view, at);
    // A symbol from -D has no line, so no location is returned.
    if (!named || named->symbol->line <= 0) return nullptr;
    const SourceText* file = view.analysis.file(named->symbol->file);
    if (!file) return nullptr;
    const std::size_t line = std::size_t(named->symbol->line - 1);
    return locationJson(*file, named->symbol->file, line, definitionSpan(*file, *named->name, line),
                        view.encoding);
}

Json references(const View& view, Position at, bool includeDeclaration) {
    const std::optional<Named> named = namedAt(view, at);
    if (!named) return nullptr;
    Json list = Json::array();
    for (const Occurrence& o : occurrences(view.analysis, *named->name)) {
        // Without includeDeclaration only the defining label is left out; the search covers every
        // file of the analysis.
        if (!includeDeclaration && isDefinition(o, *named->symbol)) continue;
        list.push_back(locationJson(*o.file, *o.path, o.line, o.token.span, view.encoding));
    }
    return list;
}

Json highlights(const View& view, Position at) {
    const std::optional<Named> named = namedAt(view, at);
    if (!named) return nullptr;
    Json list = Json::array();
    // Only the current file; a label occurrence is reported as a write and an operand word as a
    // read.
    for (const Occurrence& o : occurrences(view.analysis, *named->name, &view.path))
        list.push_back({{"range", rangeJson(*o.file, o.line, o.token.span, view.encoding)},
                        {"kind", o.token.kind == TokenKind::Label ? 3 : 2}});  // Write, Read
    return list;
}

Json prepareRename(const View& view, Position at) {
    const std::optional<Named> named = namedAt(view, at);
    // Refusing -D symbols here keeps the client from offering a rename that rename would reject.
    if (!named || named->symbol->line <= 0) return nullptr;
    return {{"range", rangeJson(view.file, std::size_t(at.line), named->token.span, view.encoding)},
            {"placeholder", *named->name}};
}

// Refusals are checked in order: no symbol, -D symbol, bad spelling, a name already taken, then a
// reserved word.
RenameResult rename(const View& view, Position at, const std::string& newName) {
    const std::optional<Named> named = namedAt(view, at);
    if (!named) return {nullptr, "no symbol here to rename"};
    if (named->symbol->line <= 0)
        return {nullptr, "'" + *named->name + "' is defined by -D, not in a source"};
    if (!isSymbolName(newName)) return {nullptr, "'" + newName + "' is not a symbol name"};
    const auto& symbols = view.analysis.assembly.symbols;
    // Renaming to the same name is not a conflict, so it passes this check and produces edits that
    // change nothing.
    if (const auto it = symbols.find(newName); it != symbols.end() && newName != *named->name)
        return {nullptr, "'" + newName + "' is taken (defined at " + it->second.file + ":" +
                             std::to_string(it->second.line) + ")"};
    // Reserved words are compared lowercased, so "LDA" and "Pcr" are refused like "lda" and "pcr".
    const std::string folded = lowercase(newName);
    if (findMnemonic(folded) || isDirective(folded) || isConditionalDirective(folded) ||
        indexRegisterField(folded) || transferRegister(folded) || folded == "pcr")
        return {nullptr, "'" + newName + "' is a mnemonic, directive or register name"};
    Json changes = Json::object();
    for (const Occurrence& o : occurrences(view.analysis, *named->name)) {
        // Edits are grouped by each file's URI as a WorkspaceEdit's changes object needs; the
        // first edit of a file creates its array.
        Json& edits = changes[uriOfPath(*o.path)];
        if (edits.is_null()) edits = Json::array();
        edits.push_back(
            {{"range", rangeJson(*o.file, o.line, o.token.span, view.encoding)}, {"newText", newName}});
    }
    return {{{"changes", std::move(changes)}}, ""};
}

Json documentSymbols(const View& view) {
    Json list = Json::array();
    for (const auto& [name, symbol] : view.analysis.assembly.symbols) {
        // Only symbols defined in this file with a source line are listed; each range is the whole
        // defining line.
        if (symbol.file != view.path || symbol.line <= 0) continue;
        const std::size_t line = std::size_t(symbol.line - 1);
        const std::string_view text = view.file.line(line);
        list.push_back({{"name", name},
                        {"detail", valueText(symbol.value)},
                        {"kind", symbolKindNumber(symbol.kind)},
                        {"range", rangeJson(view.file, line, {0, text.size()}, view.encoding)},
                        {"selectionRange",
                         rangeJson(view.file, line, definitionSpan(view.file, name, line), view.encoding)}});
    }
    // Sorting by line makes the outline follow source order whatever order the symbol map iterates
    // in.
    std::sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
        return a["range"]["start"]["line"].get<int>() < b["range"]["start"]["line"].get<int>();
    });
    return list;
}

// A case-insensitive substring match, so an empty query matches every symbol with a source line.
void addWorkspaceSymbols(const Analysis& analysis, const std::string& query, PositionEncoding encoding,
                         Json& into, std::set<std::string>& seen) {
    const std::string folded = lowercase(query);
    for (const auto& [name, symbol] : analysis.assembly.symbols) {
        if (symbol.line <= 0 || lowercase(name).find(folded) == std::string::npos) continue;
        // seen is shared across calls, so a symbol found again in another document's analysis, by
        // name, file and line, is listed only once.
        if (!seen.insert(name + '\n' + symbol.file + '\n' + std::to_string(symbol.line)).second) continue;
        const SourceText* file = analysis.file(symbol.file);
        if (!file) continue;
        const std::size_t line = std::size_t(symbol.line - 1);
        into.push_back({{"name", name},
                        {"kind", symbolKindNumber(symbol.kind)},
                        {"containerName", symbol.file.substr(symbol.file.rfind('/') + 1)},
                        {"location", locationJson(*file, symbol.file, line, definitionSpan(*file, name, line),
                                                  encoding)}});
    }
}

}  // namespace ferrox::langserver
