// Hover: an instruction in the mode it was assembled in, a name's value and where it is defined, a
// number in every base.
#include "asm/expression.h"
#include "asm/mnemonics.h"
#include "asm/pass.h"
#include "core/hex_text.h"
#include "langserver/features.h"
#include "langserver/instruction_facts.h"

namespace ferrox::langserver {

namespace {

using namespace assembler;

// Uses the fewest of 2, 4, 8 or 16 hex digits that hold the value read as unsigned, so 0x100 gives
// "$0100" and -1 gives sixteen F digits.
std::string hexText(int64_t value) {
    const uint64_t v = uint64_t(value);
    const int digits = v > 0xFFFF'FFFF ? 16 : v > 0xFFFF ? 8 : v > 0xFF ? 4 : 2;
    std::string text;
    for (int i = digits - 1; i >= 0; --i) text += hex::kDigits[(v >> (4 * i)) & 0xF];
    return "$" + text;
}

// Gives 8, 16 or 32 binary digits by the same size rule, with an underscore after every four from
// the left; 0xA5 gives "%1010_0101". A value above 0xFFFF'FFFF shows only its low 32 bits.
std::string binaryText(int64_t value) {
    const uint64_t v = uint64_t(value);
    const int bits = v > 0xFFFF ? 32 : v > 0xFF ? 16 : 8;
    std::string text = "%";
    for (int i = bits - 1; i >= 0 && i < 64; --i) {
        text += char('0' + ((v >> i) & 1));
        if (i % 4 == 0 && i > 0) text += '_';
    }
    return text;
}

// One Markdown line with the value in hex, decimal and binary, each code-quoted, plus the
// character for printable ASCII 0x20 to 0x7E: 65 gives $41 = 65 = %0100_0001 = 'A'.
std::string valueLines(int64_t value) {
    std::string text =
        "`" + hexText(value) + "` = `" + std::to_string(value) + "` = `" + binaryText(value) + "`";
    if (value >= 0x20 && value < 0x7F) text += " = `'" + std::string(1, char(value)) + "'`";
    return text + "\n";
}

const char* kindName(SymbolKind kind) {
    switch (kind) {
        case SymbolKind::Label: return "label";
        case SymbolKind::Constant: return "EQU";
        // Every kind other than a label or a constant is shown as SET.
        default: return "SET";
    }
}

Json markdown(const std::string& text, const SourceText& file, std::size_t line, Span span,
              PositionEncoding e) {
    return {{"contents", {{"kind", "markdown"}, {"value", text}}}, {"range", rangeJson(file, line, span, e)}};
}

// symbol.line is 1-based; 0 marks a name given with -D, which has no source line to point at or
// read a comment from.
std::string symbolHover(const View& view, const std::string& name, const Symbol& symbol) {
    std::string text = "```\n" + name + "\n```\n" + valueLines(symbol.value) + "\n";
    if (symbol.line == 0) return text + "Defined by -D.\n";
    std::string shown = symbol.file;
    if (const std::size_t slash = shown.rfind('/'); slash != std::string::npos)
        shown = shown.substr(slash + 1);
    text += std::string(kindName(symbol.kind)) + ", defined at " + shown + ":" + std::to_string(symbol.line) +
            "\n";
    // When the defining file is not in this analysis, the hover has no comment part.
    if (const SourceText* file = view.analysis.file(symbol.file)) {
        const std::string_view line = file->line(std::size_t(symbol.line - 1));
        const LineFields fields = lineFields(line);
        if (fields.comment) {
            std::string_view comment =
                line.substr(fields.comment->begin, fields.comment->end - fields.comment->begin);
            // Drops one leading comment character and trims, so "; loop counter" shows as "loop
            // counter".
            if (!comment.empty() && (comment[0] == ';' || comment[0] == '*'))
                comment = trim(comment.substr(1));
            text += "\n" + std::string(comment) + "\n";
        }
    }
    return text;
}

}  // namespace

// A null result means no hover: no token under the cursor, an unknown mnemonic or name, a literal
// that does not evaluate, or a kind the switch does not handle.
Json hover(const View& view, Position at) {
    const std::size_t lineNumber = std::size_t(at.line);
    const std::string_view line = view.file.line(lineNumber);
    const std::optional<Token> token = tokenAt(line, byteOf(line, at.character, view.encoding));
    if (!token) return nullptr;
    switch (token->kind) {
        case TokenKind::Mnemonic: {
            const std::optional<Mnemonic> m = findMnemonic(token->text);
            if (!m) return nullptr;
            std::vector<uint8_t> bytes;
            // view.file.listing maps a source line to its listing entry, -1 or out of range when
            // there is none; bytes stay empty unless that entry is an instruction, and empty bytes
            // make instructionHover list every mode instead.
            const int index = lineNumber < view.file.listing.size() ? view.file.listing[lineNumber] : -1;
            if (index >= 0) {
                const ListingLine& listed = view.analysis.assembly.listing[std::size_t(index)];
                if (listed.instruction) bytes = listed.bytes;
            }
            std::string text = instructionHover(token->text, *m->instruction, bytes);
            // A mnemonic with a fixed operand is an alias, so the hover also names the instruction
            // and operand it stands for.
            if (!m->fixedOperand.empty())
                text += "\n`" + token->text + "` stands for `" + lowercase(m->instruction->mnemonic) + " " +
                        std::string(m->fixedOperand) + "`.\n";
            return markdown(text, view.file, lineNumber, token->span, view.encoding);
        }
        case TokenKind::Label:
        case TokenKind::Name: {
            const auto it = view.analysis.assembly.symbols.find(token->text);
            if (it == view.analysis.assembly.symbols.end()) return nullptr;
            return markdown(symbolHover(view, it->first, it->second), view.file, lineNumber, token->span,
                            view.encoding);
        }
        case TokenKind::Number:
        case TokenKind::Character: {
            // Evaluated with no symbols, so only the literal's own value counts.
            const Evaluation e = evaluate(token->text, {});
            if (!e.error.empty() || !e.known) return nullptr;
            return markdown(valueLines(e.value), view.file, lineNumber, token->span, view.encoding);
        }
    }
    return nullptr;
}

}  // namespace ferrox::langserver
