/*
 * Checks, before a run, that a session's first g names a start the program has. checkStart
 * substitutes {start} with the END line's address as four hex digits, or the fallback name, and
 * accepts any token that reads as a hex number. Any other token is resolved through
 * addressForToken against the listing's symbols, and its error is kept. endLineStart describes the
 * END line's start, with the labels at that address, for the problem line. readListingFile gives a
 * default listing when the file cannot be opened.
 */
#include "grade/program_start.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "board/address_names.h"
#include "core/hex_text.h"

namespace ferrox::grade {
namespace {

bool hexDigits(std::string_view text) {
    // Empty text is not a number, so a bare "$" or "0x" goes on to the symbol lookup.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(uint8_t(c)); });
}

// An address typed as a number ($1000 and 0x1000 as well), not a name.
bool readsAsNumber(std::string_view text) {
    if (text.starts_with('$')) text.remove_prefix(1);
    // Both prefixes are stripped in turn, so "$0x10" also reads as a number.
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    return hexDigits(text);
}

}  // namespace

std::string endLineStart(const ProgramListing& program) {
    if (!program.start) return "no start address";
    std::string text = hex::text(*program.start, 4);
    // Every label at the start address is listed in the map's order; e.g. start 0x1000 with MAIN
    // and GO there gives "1000 (MAIN, GO)".
    const auto [from, to] = program.labels.equal_range(*program.start);
    std::string names;
    for (auto it = from; it != to; ++it) names += (names.empty() ? "" : ", ") + it->second;
    return names.empty() ? text : text + " (" + names + ")";
}

StartCheck checkStart(const ProgramListing& program, const SessionScript& session,
                      const std::string& fallbackName) {
    StartCheck check;
    check.start = program.start ? hex::text(*program.start, 4) : fallbackName;
    const auto written = sessionStart(session);
    // A session with no g, or a g without an address, needs no start and passes.
    if (!written) return check;
    const bool placeholder = written->find(kStartPlaceholder) != std::string::npos;
    const std::string said = "the session's g " + *written + ": ";
    // With no END address and no --start name, {start} has nothing to stand for; the --start hint
    // is offered only when no name was given.
    if (placeholder && check.start.empty()) {
        check.problem = said + "the program's END line gives no start address (write END START" +
                        (fallbackName.empty() ? ", or grade with --start NAME)" : ")");
        return check;
    }
    std::string token = *written;
    if (placeholder)
        token.replace(token.find(kStartPlaceholder), std::string(kStartPlaceholder).size(), check.start);
    if (readsAsNumber(token)) return check;
    std::string error;
    // Without symbols the lookup is skipped, so error stays empty and the generic unknown-symbol
    // message below is used.
    const bool known = !program.symbols.empty() && addressForToken(program, token, error).has_value();
    if (known) return check;
    if (error.empty()) error = "unknown symbol '" + token + "'";  // a program without names
    // The {start} hint is added only when the session wrote its start some other way and the END
    // line does give one.
    check.problem =
        said + error + "; the program's END line gives " + endLineStart(program) +
        (placeholder || !program.start ? "" : " (g {start} in the session starts any program there)");
    return check;
}

ProgramListing readListingFile(const std::string& path) {
    std::ifstream in(path);
    return in ? readProgramListing(in) : ProgramListing{};
}

}  // namespace ferrox::grade
