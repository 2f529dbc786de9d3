/*
 * Evaluates an expression text to a signed 32-bit value by recursive descent, one method per
 * precedence level from `||` down to single operands, each level calling the next tighter one for
 * its operands. One `Parser` holds the text, the read position `at` and the first error. After an
 * error, `fail` returns 0 and later messages are dropped, so `evaluate` reports only the first.
 * Operands are literals, registers and flags read from the `Cpu`, memory read through it, and the
 * program's symbols.
 */
#include "debugger/expression.h"

#include <cctype>

namespace ferrox::debugger {
namespace {

struct Parser {
    std::string_view text;
    std::size_t at = 0;
    const Cpu& cpu;
    const ProgramListing& program;
    std::string error;

    bool failed() const { return !error.empty(); }
    // Returning 0 lets callers write `return fail(...)` from any value-returning level; the first
    // message set is the one kept.
    int32_t fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return 0;
    }
    void skipBlanks() {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    }
    // Matches characters only, with no boundary check, so a caller must try longer operators first
    // or use takeAlone.
    bool take(std::string_view op) {
        skipBlanks();
        if (text.substr(at, op.size()) != op) return false;
        at += op.size();
        return true;
    }
    // An operator that is not the start of a longer one (< but not <=, << ...).
    bool takeAlone(std::string_view op, std::string_view notFollowedBy) {
        skipBlanks();
        if (text.substr(at, op.size()) != op) return false;
        // At the end of the text the operator always stands alone. For example, bitOr runs inside
        // orExpression, and without this check bitOr would eat the first `|` of `1||0`.
        if (at + op.size() < text.size() &&
            notFollowedBy.find(text[at + op.size()]) != std::string_view::npos)
            return false;
        at += op.size();
        return true;
    }

    int32_t orExpression() {
        int32_t v = andExpression();
        // Both sides are always evaluated, so `1 || 1/0` still fails with division by zero. The
        // result is normalised to 0 or 1.
        while (!failed() && take("||")) {
            const int32_t r = andExpression();
            v = (v != 0 || r != 0) ? 1 : 0;
        }
        return v;
    }
    int32_t andExpression() {
        int32_t v = comparison();
        while (!failed() && take("&&")) {
            const int32_t r = comparison();
            v = (v != 0 && r != 0) ? 1 : 0;
        }
        return v;
    }
    int32_t comparison() {
        int32_t v = bitOr();
        for (;;) {
            // Two-character operators are tried before `<` and `>`. Comparisons chain left to
            // right: `3>2>1` is `(3>2)>1`, that is `1>1`, which is 0.
            if (take("=="))
                v = v == bitOr();
            else if (take("!="))
                v = v != bitOr();
            else if (take("<="))
                v = v <= bitOr();
            else if (take(">="))
                v = v >= bitOr();
            else if (takeAlone("<", "<"))
                v = v < bitOr();
            else if (takeAlone(">", ">"))
                v = v > bitOr();
            else
                return v;
        }
    }
    int32_t bitOr() {
        int32_t v = bitXor();
        while (takeAlone("|", "|")) v |= bitXor();
        return v;
    }
    int32_t bitXor() {
        int32_t v = bitAnd();
        while (take("^")) v ^= bitAnd();
        return v;
    }
    int32_t bitAnd() {
        int32_t v = shift();
        while (takeAlone("&", "&")) v &= shift();
        return v;
    }
    int32_t shift() {
        int32_t v = sum();
        for (;;) {
            if (take("<<"))
                v = int32_t(uint32_t(v) << (sum() & 31));
            else if (take(">>"))
                v >>= (sum() & 31);
            else
                return v;
        }
    }
    int32_t sum() {
        int32_t v = product();
        for (;;) {
            if (take("+"))
                v = int32_t(uint32_t(v) + uint32_t(product()));
            else if (take("-"))
                v = int32_t(uint32_t(v) - uint32_t(product()));
            else
                return v;
        }
    }
    int32_t product() {
        int32_t v = unary();
        for (;;) {
            if (take("*")) {
                v = int32_t(uint32_t(v) * uint32_t(unary()));
            } else if (take("/") || take("%")) {
                // take has already moved past the operator, so the character just before `at`
                // tells `/` from `%`.
                const bool remainder = text[at - 1] == '%';
                const int32_t d = unary();
                if (d == 0) return fail("division by zero");
                // INT32_MIN / -1 does not fit in 32 bits; the quotient is left as INT32_MIN and
                // the remainder is 0.
                if (v == INT32_MIN && d == -1) return remainder ? 0 : v;
                // Division truncates toward zero: `-7/2` is -3 and `-7%2` is -1.
                v = remainder ? v % d : v / d;
            } else {
                return v;
            }
        }
    }
    int32_t unary() {
        // Unary operators recurse to the right, so `--5` is 5 and `-~0` is 1. Negation through
        // unsigned maps INT32_MIN to itself.
        if (take("-")) return int32_t(0u - uint32_t(unary()));
        if (take("~")) return ~unary();
        if (takeAlone("!", "=")) return unary() == 0;
        return primary();
    }

    // The address is cut to 16 bits, so `[$12345]` reads $2345.
    int32_t memoryAt(int32_t address, int size) {
        const uint16_t a = uint16_t(address);
        return size == 1 ? read8(cpu, a) : read16(cpu, a);
    }

    int32_t primary() {
        skipBlanks();
        // This is reached for empty text or a dangling operator, as in `1+`.
        if (at >= text.size()) return fail("an expression ends too early");
        const char c = text[at];
        if (c == '(') {
            ++at;
            const int32_t v = orExpression();
            if (!take(")")) return fail("')' expected");
            return v;
        }
        if (c == '[') {
            ++at;
            const int32_t v = orExpression();
            if (!take("]")) return fail("']' expected");
            return memoryAt(v, 1);
        }
        // A `%` here starts a binary number, because primary only runs where an operand is
        // expected. The modulo `%` is taken in product after an operand.
        if (c == '$') return number(at + 1, 16);
        if (c == '%') return number(at + 1, 2);
        // This check must come before the decimal case, or `0x1F` would read as 0 followed by a
        // stray `x1F`.
        if (c == '0' && at + 1 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X'))
            return number(at + 2, 16);
        if (std::isdigit(static_cast<unsigned char>(c))) return number(at, 10);
        // The literal holds exactly one character between the quotes, and its value is that byte,
        // 0..255.
        if (c == '\'' && at + 2 < text.size() && text[at + 2] == '\'') {
            at += 3;
            return static_cast<unsigned char>(text[at - 2]);
        }
        // A name cannot start with `$`, since a leading `$` means hexadecimal.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '@') return name();
        return fail(std::string("unexpected '") + c + "'");
    }

    int32_t number(std::size_t from, int base) {
        std::size_t end = from;
        uint64_t v = 0;
        while (end < text.size()) {
            // Digits of either case are accepted. A digit outside the base ends the number, so
            // `%102` reads 2 and leaves `2` for evaluate to reject.
            const char d = char(std::tolower(static_cast<unsigned char>(text[end])));
            int digit = -1;
            if (d >= '0' && d <= '9')
                digit = d - '0';
            else if (d >= 'a' && d <= 'f')
                digit = d - 'a' + 10;
            if (digit < 0 || digit >= base) break;
            v = v * unsigned(base) + unsigned(digit);
            // The check runs after every digit, so the 64-bit accumulator cannot overflow.
            // `$FFFFFFFF` is accepted and becomes -1.
            if (v > UINT32_MAX) return fail("a number too large");
            ++end;
        }
        // This catches a prefix with no digits after it, such as `$` or `0x`.
        if (end == from) return fail("a number without digits");
        at = end;
        return int32_t(uint32_t(v));
    }

    int32_t name() {
        const std::size_t from = at;
        while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_' ||
                                    text[at] == '.' || text[at] == '@' || text[at] == '$'))
            ++at;
        // The spelling as written is kept for the symbol lookup; the upper-case copy is used for
        // keywords and registers.
        const std::string word(text.substr(from, at - from));
        std::string upper;
        for (char ch : word) upper.push_back(char(std::toupper(static_cast<unsigned char>(ch))));
        if (upper == "BYTE" || upper == "WORD") {
            if (!take("(")) return fail(word + " needs (address)");
            const int32_t v = orExpression();
            if (!take(")")) return fail("')' expected");
            return memoryAt(v, upper == "BYTE" ? 1 : 2);
        }
        if (const auto r = registerValue(upper)) return *r;
        // Symbols are matched with the exact case typed, unlike registers: `pc` is the register,
        // but a label `Loop` needs that exact spelling.
        if (const auto found = program.symbols.find(word); found != program.symbols.end())
            return found->second;
        return fail("unknown name '" + word + "'");
    }

    std::optional<int32_t> registerValue(const std::string& n) const {
        if (n == "A") return cpu.A;
        if (n == "B") return cpu.B;
        if (n == "D") return getD(cpu);
        if (n == "X") return cpu.X;
        if (n == "Y") return cpu.Y;
        if (n == "U") return cpu.U;
        if (n == "S") return cpu.S;
        if (n == "PC") return cpu.PC;
        if (n == "DP") return cpu.DP;
        if (n == "CC") return packCC(cpu);
        // A flag's index in the string counts from bit 7. Z is at index 5, so it is bit 2 of the
        // packed CC.
        if (n.size() == 1) {
            const std::string_view flags = "EFHINZVC";
            if (const std::size_t bit = flags.find(n[0]); bit != std::string_view::npos)
                return (packCC(cpu) >> (7 - bit)) & 1;
        }
        return std::nullopt;
    }
};

}  // namespace

std::optional<int32_t> evaluate(std::string_view text, const Cpu& cpu, const ProgramListing& program,
                                std::string& error) {
    // The parser starts at position 0 with no error.
    Parser p{text, 0, cpu, program, {}};
    const int32_t v = p.orExpression();
    p.skipBlanks();
    // Text left after a complete expression is an error: `1 2` or `1)` fails here.
    if (!p.failed() && p.at < text.size()) p.fail("unexpected '" + std::string(text.substr(p.at)) + "'");
    if (p.failed()) {
        error = p.error;
        return std::nullopt;
    }
    return v;
}

}  // namespace ferrox::debugger
