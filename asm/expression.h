// Expressions of the operand field: numbers, symbols, '*' and C operators with C precedence.
//   numbers  $hex (a trailing h tolerated)  0xhex  %binary  @octal  decimal  'c  'c'
//   unary    - + ~ !
//   binary   * / %   + -   << >>   < <= > >=   == != (= also compares)   &   ^   |   &&   ||
// Arithmetic is on 64-bit integers that wrap; division truncates toward zero.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ferrox::assembler {

// A symbol's value, or nullopt when it has none (yet).
using SymbolLookup = std::function<std::optional<int64_t>(std::string_view name)>;

struct ExpressionContext {
    SymbolLookup lookup;
    int64_t location = 0;  // the value of '*'
};

struct Evaluation {
    int64_t value = 0;
    bool known = true;          // false when a symbol has no value; value is then a placeholder 0
    std::string unknownSymbol;  // the first symbol without a value
    std::string error;          // empty when the text is a well-formed expression
};

Evaluation evaluate(std::string_view text, const ExpressionContext& context);

bool isSymbolStart(char c);
bool isSymbolChar(char c);
bool isSymbolName(std::string_view text);

}  // namespace ferrox::assembler
