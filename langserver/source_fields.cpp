/*
 * Finds where the label, mnemonic, operand and comment of one source line lie, as byte spans, and
 * splits the operand into name, number and character tokens. lineFields runs the assembler's line
 * splitter, then uses the mnemonic to decide whether the rest begins with an operand and in which
 * style, so the comment starts exactly where the assembler says it does. lineTokens walks that
 * operand span with the assembler's quote scanner and symbol rules, after emitting the label and
 * mnemonic tokens. tokenAt splits the whole line again on each call and returns the first token
 * whose span holds the offset.
 */
#include "langserver/source_fields.h"

#include <cctype>

#include "asm/expression.h"
#include "asm/mnemonics.h"
#include "asm/pass.h"

namespace ferrox::langserver {

namespace {

using assembler::OperandStyle;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Whether what follows the mnemonic is an operand, and how it is written; an instruction without
// one (RTS, INX) and a directive without one take the rest of the line as a comment.
std::optional<OperandStyle> operandStyleOf(const std::string& mnemonic) {
    // A line with a label but no mnemonic has no operand; whatever follows is comment.
    if (mnemonic.empty()) return std::nullopt;
    if (const auto m = assembler::findMnemonic(mnemonic)) {
        // A mnemonic that already carries a fixed operand, or whose instruction is of the Inherent
        // kind, takes no operand, so the rest of the line is comment.
        if (!m->fixedOperand.empty() || m->instruction->semantics.kind == Kind::Inherent) return std::nullopt;
        return OperandStyle::Expressions;
    }
    if (assembler::isDirective(mnemonic) || assembler::isConditionalDirective(mnemonic))
        return assembler::directiveOperandStyle(mnemonic);
    return OperandStyle::Expressions;  // a macro's arguments
}

// How long the number starting at operand[i] is; 0 when none starts there.
std::size_t numberLength(std::string_view operand, std::size_t i) {
    auto isAlnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    // The length is counted from i, not from j, so a prefix is part of the number: "$1F" gives 3.
    auto runFrom = [&](std::size_t j) {
        while (j < operand.size() && isAlnum(operand[j])) ++j;
        return j - i;
    };
    const char c = operand[i];
    // The run takes letters as well as digits, so "12xy" is one number token.
    if (std::isdigit(static_cast<unsigned char>(c))) return runFrom(i);
    const bool next = i + 1 < operand.size();
    if (c == '$' && next && std::isxdigit(static_cast<unsigned char>(operand[i + 1]))) return runFrom(i + 1);
    if (c == '@' && next && operand[i + 1] >= '0' && operand[i + 1] <= '7') return runFrom(i + 1);
    if (c == '%' && next && (operand[i + 1] == '0' || operand[i + 1] == '1')) {
        // '%' is also the remainder: a binary number only where a value is expected.
        std::size_t before = i;
        while (before > 0 && isBlank(operand[before - 1])) --before;
        // The start of the operand is treated like the place after a comma, so a leading "%1" is a
        // binary number.
        const char prev = before == 0 ? ',' : operand[before - 1];
        // After something that ends a value (a name, a digit, a closing parenthesis or quote), '%'
        // is the remainder: in "x %10" it gives 0, while in "(%10" it gives 3.
        if (std::isalnum(static_cast<unsigned char>(prev)) || prev == ')' || prev == '_' || prev == '.' ||
            prev == '\'' || prev == '"')
            return 0;
        return runFrom(i + 1);
    }
    return 0;
}

}  // namespace

LineFields lineFields(std::string_view line) {
    LineFields f;
    f.fields = assembler::splitLine(line);
    f.mnemonic = assembler::lowercase(f.fields.mnemonic);
    const std::string_view trimmed = assembler::trim(line);
    // A line with neither label nor mnemonic is blank or wholly comment, so its trimmed text is
    // the comment.
    if (f.fields.label.empty() && f.fields.mnemonic.empty()) {
        if (!trimmed.empty()) {
            // trimmed is a view into line, so the distance between their data pointers is the byte
            // offset.
            const std::size_t begin = std::size_t(trimmed.data() - line.data());
            f.comment = Span{begin, begin + trimmed.size()};
        }
        return f;
    }
    if (!f.fields.label.empty()) {
        // The label's span is taken from the first place its text occurs in the line.
        const std::size_t begin = line.find(f.fields.label);
        f.label = Span{begin, begin + f.fields.label.size()};
    }
    // This relies on rest being a tail of line with the mnemonic right before it, so the mnemonic
    // ends where rest begins.
    const std::size_t restBegin = line.size() - f.fields.rest.size();
    if (!f.fields.mnemonic.empty()) {
        const std::size_t begin = restBegin - f.fields.mnemonic.size();
        f.mnemonicSpan = Span{begin, restBegin};
    }
    const std::string_view rest = line.substr(restBegin);
    const std::optional<OperandStyle> style = operandStyleOf(f.mnemonic);
    std::string_view comment;
    if (style) {
        f.style = *style;
        // commentOf returns a view into rest, so its data pointer marks where the operand ends.
        comment = assembler::commentOf(rest, *style);
        std::size_t begin = restBegin;
        while (begin < line.size() && isBlank(line[begin])) ++begin;
        std::size_t end = std::size_t(comment.data() - line.data());
        while (end > begin && isBlank(line[end - 1])) --end;
        // The operand is trimmed of blanks at both ends; when nothing remains, there is no operand
        // span.
        if (end > begin) f.operand = Span{begin, end};
    } else {
        // Without an operand, the whole trimmed rest is comment: "RTS done" has the comment
        // "done".
        comment = assembler::trim(rest);
    }
    if (!comment.empty()) {
        const std::size_t begin = std::size_t(comment.data() - line.data());
        f.comment = Span{begin, begin + comment.size()};
    }
    return f;
}

// The add helper shifts offsets that are relative to the operand by the operand's start, so token
// spans are offsets within the line.
std::vector<Token> lineTokens(std::string_view line, const LineFields& f) {
    std::vector<Token> tokens;
    if (f.label) tokens.push_back({TokenKind::Label, *f.label, f.fields.label});
    if (f.mnemonicSpan) tokens.push_back({TokenKind::Mnemonic, *f.mnemonicSpan, f.fields.mnemonic});
    if (!f.operand) return tokens;
    const std::string_view operand = line.substr(f.operand->begin, f.operand->end - f.operand->begin);
    auto add = [&](TokenKind kind, std::size_t begin, std::size_t end) {
        tokens.push_back({kind,
                          {f.operand->begin + begin, f.operand->begin + end},
                          std::string(operand.substr(begin, end - begin))});
    };
    // itemStart is true at the start of a comma-separated item at bracket depth 0; quotedAt is
    // told this, so a quote may be read differently there.
    bool itemStart = true;
    int depth = 0;
    for (std::size_t i = 0; i < operand.size();) {
        const char c = operand[i];
        // Quoted text that the assembler's scanner recognizes is skipped as a whole; only a quote
        // for which it reports no text becomes a Character token.
        if (const auto q = assembler::quotedAt(operand, i, f.style, depth == 0 && itemStart)) {
            if (!q->text) add(TokenKind::Character, i, q->end);
            // The max keeps the loop moving even if a quote ends at or before i.
            i = std::max(q->end, i + 1);
            itemStart = false;
            continue;
        }
        // The backslash and the character after it are skipped together, so the 1 of \1 is not
        // taken for a number.
        if (c == '\\' && i + 1 < operand.size()) {  // a macro's parameter: \1, \@
            i += 2;
            continue;
        }
        // Numbers are tried before names, so "$FF" and "@17" are read as numbers and never as
        // symbols.
        if (const std::size_t n = numberLength(operand, i)) {
            add(TokenKind::Number, i, i + n);
            i += n;
            itemStart = false;
            continue;
        }
        if (assembler::isSymbolStart(c)) {
            std::size_t end = i;
            while (end < operand.size() && assembler::isSymbolChar(operand[end])) ++end;
            add(TokenKind::Name, i, end);
            i = end;
            itemStart = false;
            continue;
        }
        // Commas inside brackets do not start a new item; a closing bracket without a matching
        // opener leaves the depth at 0.
        if (c == '(' || c == '[') ++depth;
        if ((c == ')' || c == ']') && depth > 0) --depth;
        // Blanks leave itemStart unchanged, so in ", 'a'" the quote still counts as the start of
        // an item.
        if (c == ',' && depth == 0)
            itemStart = true;
        else if (!isBlank(c))
            itemStart = false;
        ++i;
    }
    return tokens;
}

std::vector<Token> lineTokens(std::string_view line) { return lineTokens(line, lineFields(line)); }

// Span::contains includes the end, so an offset just past a token still finds it; where two spans
// touch, the earlier token wins.
std::optional<Token> tokenAt(std::string_view line, std::size_t at) {
    for (Token& t : lineTokens(line))
        if (t.span.contains(at)) return std::move(t);
    return std::nullopt;
}

}  // namespace ferrox::langserver
