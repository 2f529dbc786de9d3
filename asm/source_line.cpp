#include "asm/source_line.h"

#include <cctype>
#include <cstring>

namespace ferrox::assembler {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool isOperatorChar(char c) { return c != '\0' && std::strchr("+-*/%&|^<>=!~", c) != nullptr; }

std::size_t skipBlanks(std::string_view text, std::size_t i) {
    while (i < text.size() && isBlank(text[i])) ++i;
    return i;
}

// ",X+" and ",X++" end in '+' without that '+' being an operator that waits for a right operand.
bool endsWithAutoIncrement(std::string_view operand) {
    std::size_t end = operand.size();
    while (end > 0 && operand[end - 1] == '+') --end;
    std::size_t start = end;
    while (start > 0 && end - start < 2 && std::isalpha(static_cast<unsigned char>(operand[start - 1])))
        --start;
    const std::string name = lowercase(operand.substr(start, end - start));
    if (name != "x" && name != "y" && name != "u" && name != "s") return false;
    std::size_t before = start;
    while (before > 0 && isBlank(operand[before - 1])) --before;
    return before > 0 && operand[before - 1] == ',';
}

// "$E000-*" ends in the location counter, a value, where "SIZE*" ends in an operator: a '*' is the
// location where a value is expected, so in a run of stars the roles alternate from what stands before
// the run. Only the end of the operand is looked at.
bool endsWithLocation(std::string_view operand) {
    std::size_t i = operand.size(), stars = 0;
    while (i > 0 && (operand[i - 1] == '*' || isBlank(operand[i - 1]))) stars += operand[--i] == '*';
    if (stars == 0) return false;
    const char before = i > 0 ? operand[i - 1] : ',';
    const bool valueExpected =
        isOperatorChar(before) || before == ',' || before == '#' || before == '(' || before == '[';
    return valueExpected == (stars % 2 == 1);
}

// At white space outside brackets: does the operand go on at text[next]?
bool continuesAfterBlank(const std::string& operand, bool lastWasLiteral, std::string_view text,
                         std::size_t next) {
    const std::string_view sofar = trim(operand);
    if (sofar.empty()) return true;
    const char prev = sofar.back();
    if (!lastWasLiteral) {
        if (prev == ',' || prev == '#' || prev == '(' || prev == '[') return true;
        if (isOperatorChar(prev) && !endsWithAutoIncrement(sofar) && !endsWithLocation(sofar)) return true;
    }
    const char c = text[next];
    if (c == ',') return true;
    // "X EQU $FF00   * note": a '*' after white space is the classic Motorola comment mark, not a
    // product ("SIZE*2" and "(SIZE * 2)" multiply).
    if (c == '*') return false;
    if (c == '!' || c == '~') return next + 1 < text.size() && text[next + 1] == '=';
    return isOperatorChar(c);
}

// "FCC ;PRI;": a ';' that opens a text closed by another ';' on the line is a delimiter, not a comment.
bool opensDelimitedText(std::string_view text, std::size_t i) {
    return text.find(text[i], i + 1) != std::string_view::npos;
}

}  // namespace

std::string lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

bool startsExpression(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '$' || c == '%' || c == '_' || c == '(';
}

std::size_t characterConstantEnd(std::string_view text, std::size_t i) {
    if (i + 1 >= text.size()) return i + 1;
    return i + 2 < text.size() && text[i + 2] == '\'' ? i + 3 : i + 2;
}

namespace {

// The index after the closing `delimiter` of a text opened at text[i], or the end of the text.
std::size_t closingEnd(std::string_view text, std::size_t i, char delimiter) {
    const std::size_t close = text.find(delimiter, i + 1);
    return close == std::string_view::npos ? text.size() : close + 1;
}

bool endsItem(std::string_view text, std::size_t i) {
    return i >= text.size() || text[i] == ',' || text[i] == ';' || isBlank(text[i]);
}

bool continuesWord(std::string_view text, std::size_t i) {
    return i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' ||
                               text[i] == '.' || text[i] == '\'');
}

// 'MINE' in a byte list: a quote, two or more characters and a quote that ends the item. Anything
// else that starts with a quote ('A', 'A, ''' and 'a+1) is a character constant, and so is what reads
// as the classic sources' lists of constants, a quote, a character and a comma up to a quote that
// opens the constant of a comma or a space: "'H,$01,',,0" is 'H, $01, ', and 0, not the string
// "H,$01," and an empty item; "'T,' ,$80" is 'T, ' and $80. With --as9 a quote and one character are
// a constant unless a letter, digit or quote follows them ('MINE'): as9 knew no strings there.
std::optional<std::size_t> byteListStringEnd(std::string_view text, std::size_t i, bool as9) {
    if (as9 && !continuesWord(text, characterConstantEnd(text, i))) return std::nullopt;
    if (i + 2 >= text.size() || text[i + 2] == '\'') return std::nullopt;
    const std::size_t close = text.find('\'', i + 2);
    if (close == std::string_view::npos || !endsItem(text, close + 1)) return std::nullopt;
    const bool readsAsConstants =
        text[i + 2] == ',' && close + 1 < text.size() && !continuesWord(text, close + 2);
    if (readsAsConstants) return std::nullopt;
    return close + 1;
}

}  // namespace

std::optional<Quoted> quotedAt(std::string_view text, std::size_t i, OperandStyle style, bool itemStart) {
    const char c = text[i];
    if (style == OperandStyle::DelimitedText && itemStart && !startsExpression(c) && !isBlank(c))
        return Quoted{closingEnd(text, i, c), true};
    if (c == '"') return Quoted{closingEnd(text, i, c), true};
    if (c != '\'') return std::nullopt;
    const bool byteList = style == OperandStyle::ByteList || style == OperandStyle::As9ByteList;
    if (byteList && itemStart)
        if (const std::optional<std::size_t> end =
                byteListStringEnd(text, i, style == OperandStyle::As9ByteList))
            return Quoted{*end, true};
    return Quoted{characterConstantEnd(text, i), false};
}

std::size_t topLevelComma(std::string_view text) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (const std::optional<Quoted> q = quotedAt(text, i, OperandStyle::Expressions, false)) {
            i = q->end;
            continue;
        }
        if (c == '(' || c == '[') ++depth;
        if ((c == ')' || c == ']') && depth > 0) --depth;
        if (c == ',' && depth == 0) return i;
        ++i;
    }
    return std::string_view::npos;
}

std::string_view trimOperand(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && isBlank(text[begin])) ++begin;
    std::size_t end = begin;  // after the last character that is not white space outside a literal
    for (std::size_t i = begin; i < text.size();) {
        if (const std::optional<Quoted> q = quotedAt(text, i, OperandStyle::Expressions, false)) {
            end = i = q->end;
            continue;
        }
        if (!isBlank(text[i])) end = i + 1;
        ++i;
    }
    return text.substr(begin, end - begin);
}

SourceLine splitLine(std::string_view text) {
    SourceLine line;
    const std::string_view trimmed = trim(text);
    if (trimmed.empty() || trimmed[0] == '*' || trimmed[0] == ';' || trimmed == ":") return line;

    std::size_t i = 0;
    if (!isBlank(text[0])) {
        while (i < text.size() && !isBlank(text[i]) && text[i] != ':' && text[i] != '=' && text[i] != ';')
            ++i;
        line.label = std::string(text.substr(0, i));
        if (i < text.size() && text[i] == ':') ++i;
    }
    i = skipBlanks(text, i);
    auto takeWord = [&] {
        const std::size_t start = i;
        if (i < text.size() && text[i] == '=') return std::string(text.substr(i++, 1));
        while (i < text.size() && !isBlank(text[i]) && text[i] != ';') ++i;
        return std::string(text.substr(start, i - start));
    };
    line.mnemonic = takeWord();
    // "name: mnemonic" with the label indented.
    if (line.label.empty() && line.mnemonic.size() > 1 && line.mnemonic.back() == ':') {
        line.label = line.mnemonic.substr(0, line.mnemonic.size() - 1);
        i = skipBlanks(text, i);
        line.mnemonic = takeWord();
    }
    line.rest = std::string(text.substr(i));
    return line;
}

namespace {

// The operand at the start of `rest` into `operand`; returns where it ended (the comment follows).
std::size_t scanOperand(std::string_view rest, OperandStyle style, std::string& operand) {
    bool lastWasLiteral = false;
    bool itemStart = true;       // nothing but white space since the start or a separating ','
    std::size_t literalEnd = 0;  // a blank before here is a character constant, not trailing space
    int depth = 0;
    std::size_t i = skipBlanks(rest, 0);
    while (i < rest.size()) {
        const char c = rest[i];
        const std::optional<Quoted> quoted = quotedAt(rest, i, style, depth == 0 && itemStart);
        if (c == ';' && !(quoted && opensDelimitedText(rest, i))) break;
        if (isBlank(c)) {
            const std::size_t next = skipBlanks(rest, i);
            if (next == rest.size()) break;
            const std::optional<Quoted> after = quotedAt(rest, next, style, depth == 0 && itemStart);
            if (rest[next] == ';' && !(after && opensDelimitedText(rest, next))) break;
            if (depth == 0 && !continuesAfterBlank(operand, lastWasLiteral, rest, next)) break;
            operand += ' ';
            i = next;
            continue;
        }
        itemStart = c == ',' && depth == 0;
        if (quoted) {
            operand.append(rest.substr(i, quoted->end - i));
            i = quoted->end;
            lastWasLiteral = true;
            literalEnd = operand.size();
            continue;
        }
        if (c == '(' || c == '[') ++depth;
        if ((c == ')' || c == ']') && depth > 0) --depth;
        operand += c;
        lastWasLiteral = false;
        ++i;
    }
    while (operand.size() > literalEnd && isBlank(operand.back())) operand.pop_back();
    return i;
}

}  // namespace

std::string operandOf(std::string_view rest, OperandStyle style) {
    std::string operand;
    scanOperand(rest, style, operand);
    return operand;
}

std::string_view commentOf(std::string_view rest, OperandStyle style) {
    std::string operand;
    return trim(rest.substr(scanOperand(rest, style, operand)));
}

bool operatorOpensWord(std::string_view operand, std::string_view word) {
    for (std::size_t i = 0; i < operand.size(); ++i) {
        if (const std::optional<Quoted> q = quotedAt(operand, i, OperandStyle::Expressions, false)) {
            i = q->end - 1;
            continue;
        }
        if (std::string_view("+-*/").find(operand[i]) == std::string_view::npos) continue;
        const std::size_t next = skipBlanks(operand, i + 1);
        if (next == operand.size() || !(std::isalpha(static_cast<unsigned char>(operand[next])) ||
                                        operand[next] == '_' || operand[next] == '.'))
            continue;
        return word.empty() || operand.find(word, next) != std::string_view::npos;
    }
    return false;
}

std::vector<std::string> splitItems(std::string_view operand, OperandStyle style) {
    std::vector<std::string> items;
    std::string item;
    bool itemStart = true;  // the item holds nothing but white space yet
    auto finishItem = [&] {
        items.emplace_back(trimOperand(item));
        item.clear();
        itemStart = true;
    };
    int depth = 0;
    std::size_t i = 0;
    while (i < operand.size()) {
        const char c = operand[i];
        if (const std::optional<Quoted> q = quotedAt(operand, i, style, depth == 0 && itemStart)) {
            item.append(operand.substr(i, q->end - i));
            i = q->end;
            itemStart = false;
            continue;
        }
        if (c == ',' && depth == 0) {
            finishItem();
            ++i;
            continue;
        }
        if (c == '(' || c == '[') ++depth;
        if ((c == ')' || c == ']') && depth > 0) --depth;
        item += c;
        itemStart = itemStart && isBlank(c);
        ++i;
    }
    if (!items.empty() || !trim(item).empty()) finishItem();
    return items;
}

}  // namespace ferrox::assembler
