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

// Copies a quoted or delimited text starting at text[i] (the opening character) and returns the index
// after its closing character, or the end of the text when it has none.
std::size_t copyQuoted(std::string_view text, std::size_t i, std::string& out) {
    const char delimiter = text[i];
    out += delimiter;
    ++i;
    while (i < text.size() && text[i] != delimiter) out += text[i++];
    if (i < text.size()) out += text[i++];
    return i;
}

// 'c and 'c' character constants.
std::size_t copyCharacter(std::string_view text, std::size_t i, std::string& out) {
    out += text[i++];
    if (i < text.size()) out += text[i++];
    if (i < text.size() && text[i] == '\'') out += text[i++];
    return i;
}

bool atItemStart(const std::string& operand) {
    const std::string_view t = trim(operand);
    return t.empty() || t.back() == ',';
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

std::string operandOf(std::string_view rest, OperandStyle style) {
    std::string operand;
    bool lastWasLiteral = false;
    std::size_t literalEnd = 0;  // a blank before here is a character constant, not trailing space
    int depth = 0;
    std::size_t i = skipBlanks(rest, 0);
    while (i < rest.size()) {
        const char c = rest[i];
        const bool textStarts = style == OperandStyle::DelimitedText && depth == 0 && atItemStart(operand) &&
                                !startsExpression(c) && !isBlank(c);
        if (c == ';' && !(textStarts && opensDelimitedText(rest, i))) break;
        if (isBlank(c)) {
            const std::size_t next = skipBlanks(rest, i);
            if (next == rest.size()) break;
            if (rest[next] == ';' && !(style == OperandStyle::DelimitedText && depth == 0 &&
                                       atItemStart(operand) && opensDelimitedText(rest, next)))
                break;
            if (depth == 0 && !continuesAfterBlank(operand, lastWasLiteral, rest, next)) break;
            operand += ' ';
            i = next;
            continue;
        }
        if (textStarts) {
            i = copyQuoted(rest, i, operand);
            lastWasLiteral = true;
            continue;
        }
        if (c == '"') {
            i = copyQuoted(rest, i, operand);
            lastWasLiteral = true;
            continue;
        }
        if (c == '\'') {
            i = copyCharacter(rest, i, operand);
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
    return operand;
}

std::vector<std::string> splitItems(std::string_view operand, OperandStyle style) {
    std::vector<std::string> items;
    std::string item;
    std::size_t literalEnd = 0;
    auto finishItem = [&] {
        std::string_view t = item;
        while (t.size() > literalEnd && isBlank(t.back())) t.remove_suffix(1);
        items.emplace_back(trim(t).empty() ? std::string_view{} : t.substr(t.find_first_not_of(" \t")));
        item.clear();
        literalEnd = 0;
    };
    int depth = 0;
    std::size_t i = 0;
    while (i < operand.size()) {
        const char c = operand[i];
        if (style == OperandStyle::DelimitedText && depth == 0 && trim(item).empty() && !isBlank(c) &&
            !startsExpression(c)) {
            i = copyQuoted(operand, i, item);
            continue;
        }
        if (c == '"') {
            i = copyQuoted(operand, i, item);
            continue;
        }
        if (c == '\'') {
            i = copyCharacter(operand, i, item);
            literalEnd = item.size();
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
        ++i;
    }
    if (!items.empty() || !trim(item).empty()) finishItem();
    return items;
}

}  // namespace ferrox::assembler
