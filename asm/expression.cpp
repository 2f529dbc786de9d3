#include "asm/expression.h"

#include <cctype>
#include <cstdio>
#include <limits>

#include "asm/source_line.h"

namespace ferrox::assembler {

bool isSymbolStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }
bool isSymbolChar(char c) { return isSymbolStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

bool isSymbolName(std::string_view text) {
    if (text.empty() || !isSymbolStart(text[0])) return false;
    for (char c : text)
        if (!isSymbolChar(c)) return false;
    return true;
}

bool fitsBits(int64_t value, int bits) {
    return value >= -(int64_t(1) << (bits - 1)) && value <= (int64_t(1) << bits) - 1;
}

std::string truncationMessage(std::string_view what, int64_t value, int bits) {
    char text[96];
    const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
    const unsigned long long kept = static_cast<unsigned long long>(value) & ((1ULL << bits) - 1);
    std::snprintf(text, sizeof text, " %lld (%s$%llx) truncated to %d bits: $%0*llx",
                  static_cast<long long>(value), value < 0 ? "-" : "", magnitude, bits, bits / 4, kept);
    return std::string(what) + text;
}

namespace {

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

int64_t wrapAdd(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }
int64_t wrapSub(int64_t a, int64_t b) { return int64_t(uint64_t(a) - uint64_t(b)); }
int64_t wrapMul(int64_t a, int64_t b) { return int64_t(uint64_t(a) * uint64_t(b)); }

// Binary operators from the loosest to the tightest binding.
struct Operator {
    const char* text;
    int level;
};
constexpr Operator kOperators[] = {
    {"||", 1}, {"&&", 2}, {"|", 3}, {"^", 4}, {"&", 5}, {"==", 6}, {"!=", 6}, {"=", 6},  {"<=", 7}, {">=", 7},
    {"<<", 8}, {">>", 8}, {"<", 7}, {">", 7}, {"+", 9}, {"-", 9},  {"*", 10}, {"/", 10}, {"%", 10},
};
constexpr int kTightest = 10;

struct Parser {
    std::string_view text;
    const ExpressionContext& context;
    std::size_t pos = 0;
    Evaluation result;
    int depth = 0;

    void fail(std::string message) {
        if (result.error.empty()) result.error = std::move(message);
    }
    void skipBlanks() {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    }
    char peek() {
        skipBlanks();
        return pos < text.size() ? text[pos] : '\0';
    }

    // The binary operator at pos, or nullptr. "||" is tried before "|", "<=" before "<" and so on.
    const Operator* binaryOperator() {
        skipBlanks();
        const Operator* best = nullptr;
        for (const Operator& op : kOperators) {
            const std::string_view t = op.text;
            if (text.substr(pos, t.size()) == t && (!best || t.size() > std::string_view(best->text).size()))
                best = &op;
        }
        return best;
    }

    int64_t number(int base, std::size_t start, std::size_t end) {
        if (start == end) {
            fail("number without digits: '" +
                 std::string(text.substr(start ? start - 1 : 0, end - start + 1)) + "'");
            return 0;
        }
        uint64_t v = 0;
        for (std::size_t i = start; i < end; ++i) {
            const int d = digitValue(text[i]);
            if (d >= base) {
                fail("bad digit '" + std::string(1, text[i]) + "' in number");
                return 0;
            }
            v = v * unsigned(base) + unsigned(d);
        }
        return int64_t(v);
    }

    std::size_t runOfAlnum(std::size_t i) {
        while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
        return i;
    }

    int64_t primary() {
        if (++depth > 200) {
            fail("expression nested too deeply");
            return 0;
        }
        const char c = peek();
        int64_t v = 0;
        if (c == '\0') {
            fail("missing value");
        } else if (c == '(') {
            ++pos;
            v = expression(1);
            if (peek() != ')')
                fail("missing ')'");
            else
                ++pos;
        } else if (c == '-' || c == '+' || c == '~' || c == '!') {
            ++pos;
            const int64_t operand = primary();
            v = c == '-'   ? wrapSub(0, operand)
                : c == '+' ? operand
                : c == '~' ? ~operand
                           : int64_t(operand == 0);
        } else if (c == '$') {
            const std::size_t start = ++pos, end = runOfAlnum(pos);
            std::size_t digitsEnd = end;
            if (end > start + 1 && (text[end - 1] == 'h' || text[end - 1] == 'H')) --digitsEnd;
            v = number(16, start, digitsEnd);
            pos = end;
        } else if (c == '%') {
            const std::size_t start = ++pos, end = runOfAlnum(pos);
            v = number(2, start, end);
            pos = end;
        } else if (c == '@') {
            const std::size_t start = ++pos, end = runOfAlnum(pos);
            v = number(8, start, end);
            pos = end;
        } else if (c == '\'') {
            const std::size_t end = characterConstantEnd(text, pos);
            if (end == pos + 1) {
                fail("missing character after '");
                pos = text.size();
            } else {
                v = static_cast<unsigned char>(text[pos + 1]);
                pos = end;
            }
        } else if (c == '*') {
            ++pos;
            v = context.location;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            const std::size_t start = pos, end = runOfAlnum(pos);
            if (end - start > 2 && text[start] == '0' && (text[start + 1] == 'x' || text[start + 1] == 'X'))
                v = number(16, start + 2, end);
            else if (end - start > 1 && (text[end - 1] == 'h' || text[end - 1] == 'H'))
                v = number(16, start, end - 1);
            else
                v = number(10, start, end);
            pos = end;
        } else if (isSymbolStart(c)) {
            const std::size_t start = pos;
            while (pos < text.size() && isSymbolChar(text[pos])) ++pos;
            const std::string_view name = text.substr(start, pos - start);
            const std::optional<int64_t> value = context.lookup ? context.lookup(name) : std::nullopt;
            if (context.isForward && context.isForward(name)) result.forward = true;
            if (value) {
                v = *value;
            } else if (result.known) {
                result.known = false;
                result.unknownSymbol = std::string(name);
            }
        } else {
            fail("unexpected '" + std::string(1, c) + "' in expression");
            pos = text.size();
        }
        --depth;
        return v;
    }

    int64_t apply(const std::string_view op, int64_t a, int64_t b) {
        if (op == "+") return wrapAdd(a, b);
        if (op == "-") return wrapSub(a, b);
        if (op == "*") return wrapMul(a, b);
        if (op == "/" || op == "%") {
            if (b == 0) {
                if (result.known) fail("division by zero");
                return 0;
            }
            if (a == std::numeric_limits<int64_t>::min() && b == -1) return op == "/" ? a : 0;
            return op == "/" ? a / b : a % b;
        }
        if (op == "<<") return b < 0 || b > 63 ? 0 : int64_t(uint64_t(a) << b);
        if (op == ">>") return b < 0 || b > 63 ? (a < 0 ? -1 : 0) : a >> b;
        if (op == "<") return a < b;
        if (op == "<=") return a <= b;
        if (op == ">") return a > b;
        if (op == ">=") return a >= b;
        if (op == "==" || op == "=") return a == b;
        if (op == "!=") return a != b;
        if (op == "&") return a & b;
        if (op == "^") return a ^ b;
        if (op == "|") return a | b;
        if (op == "&&") return a && b;
        return a || b;
    }

    // Every binary operator alike, from left to right.
    int64_t leftToRight() {
        int64_t left = primary();
        while (result.error.empty()) {
            const Operator* op = binaryOperator();
            if (!op) break;
            pos += std::string_view(op->text).size();
            const int64_t right = primary();
            left = apply(op->text, left, right);
        }
        return left;
    }

    // Precedence climbing: operators of `level` and tighter.
    int64_t expression(int level) {
        if (context.leftToRight) return leftToRight();
        if (level > kTightest) return primary();
        int64_t left = expression(level + 1);
        while (result.error.empty()) {
            const Operator* op = binaryOperator();
            if (!op || op->level != level) break;
            pos += std::string_view(op->text).size();
            const int64_t right = expression(level + 1);
            left = apply(op->text, left, right);
        }
        return left;
    }
};

}  // namespace

Evaluation evaluate(std::string_view text, const ExpressionContext& context) {
    Parser p{text, context, 0, {}, 0};
    const int64_t v = p.expression(1);
    if (p.result.error.empty() && p.peek() != '\0')
        p.fail("unexpected '" + std::string(p.text.substr(p.pos)) + "' after expression");
    p.result.value = p.result.known && p.result.error.empty() ? v : 0;
    return p.result;
}

}  // namespace ferrox::assembler
