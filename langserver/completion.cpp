// Completion: mnemonics and directives where a mnemonic goes, registers in the operand of EXG, TFR,
// PSH and PUL, the program's names (those of its includes too) in any other operand.
#include <cctype>
#include <span>

#include "asm/mnemonics.h"
#include "asm/pass.h"
#include "core/hex_text.h"
#include "langserver/features.h"

namespace ferrox::langserver {

namespace {

using namespace assembler;

constexpr const char* kPairRegisters[] = {"A", "B", "D", "X", "Y", "U", "S", "PC", "CC", "DP"};
constexpr const char* kListRegisters[] = {"CC", "A", "B", "D", "DP", "X", "Y", "U", "S", "PC"};

// Mnemonics are offered in the case the word being typed starts with; upper case, as the examples
// write them, when nothing is typed yet.
std::string inCase(const std::string& word, std::string_view typed) {
    const bool lower = !typed.empty() && std::islower(static_cast<unsigned char>(typed[0]));
    std::string out = word;
    for (char& c : out)
        c = char(lower ? std::tolower(static_cast<unsigned char>(c))
                       : std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The word that ends at the cursor.
std::string_view typedWord(std::string_view line, std::size_t at) {
    std::size_t begin = std::min(at, line.size());
    while (begin > 0 && !isBlank(line[begin - 1]) && line[begin - 1] != ',') --begin;
    return line.substr(begin, std::min(at, line.size()) - begin);
}

}  // namespace

Json completion(const View& view, Position at) {
    const std::string_view line = view.file.line(std::size_t(at.line));
    const std::size_t cursor = byteOf(line, at.character, view.encoding);
    const LineFields fields = lineFields(line);
    const std::string_view typed = typedWord(line, cursor);
    Json items = Json::array();
    if (fields.comment && cursor > fields.comment->begin) return items;
    if (cursor == 0 || (fields.label && cursor <= fields.label->end)) return items;  // a new label
    const bool inMnemonic = fields.mnemonicSpan
                                ? cursor <= fields.mnemonicSpan->end && cursor >= fields.mnemonicSpan->begin
                                : !fields.operand;
    if (inMnemonic) {
        for (const std::string& m : mnemonicSpellings()) {
            const auto found = findMnemonic(m);
            items.push_back(
                {{"label", inCase(m, typed)},
                 {"kind", 14},
                 {"detail", found->fixedOperand.empty() ? "instruction"
                                                        : "= " + std::string(found->instruction->mnemonic) +
                                                              " " + std::string(found->fixedOperand)}});
        }
        for (const std::string& d : directiveNames())
            items.push_back({{"label", inCase(d, typed)}, {"kind", 14}, {"detail", "directive"}});
        return items;
    }
    const auto m = findMnemonic(fields.mnemonic);
    if (m && (m->instruction->semantics.kind == Kind::RegisterPair ||
              m->instruction->semantics.kind == Kind::RegisterList)) {
        const bool pair = m->instruction->semantics.kind == Kind::RegisterPair;
        const char own = m->instruction->semantics.stack == Stack::S ? 'S' : 'U';
        for (const char* r : pair ? std::span(kPairRegisters) : std::span(kListRegisters)) {
            if (!pair && r[0] == own && r[1] == '\0') continue;  // a stack is not in its own list
            items.push_back({{"label", inCase(r, typed)}, {"kind", 20}, {"detail", "register"}});
        }
        return items;
    }
    for (const auto& [name, symbol] : view.analysis.assembly.symbols)
        items.push_back({{"label", name},
                         {"kind", symbol.kind == SymbolKind::Label      ? 3
                                  : symbol.kind == SymbolKind::Constant ? 21
                                                                        : 6},
                         {"detail", "$" + hex::text(uint32_t(symbol.value), symbol.value > 0xFFFF ? 8 : 4)}});
    return items;
}

}  // namespace ferrox::langserver
