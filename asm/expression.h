// Expressions of the operand field: numbers, symbols, '*' and C operators with C precedence.
//   numbers  $hex (a trailing h tolerated)  0xhex  %binary  @octal  decimal  'c  'c'
//   unary    - + ~ !
//   binary   * / %   + -   << >>   < <= > >=   == != (= also compares)   &   ^   |   &&   ||
// Arithmetic is on 64-bit integers that wrap; division truncates toward zero. The Motorola two-pass
// assemblers knew no precedence: with `leftToRight` every binary operator binds alike, left to right.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ferrox::assembler {

// A symbol's value, or nullopt when it has none (yet).
using SymbolLookup = std::function<std::optional<int64_t>(std::string_view name)>;

// Whether a symbol is defined below the line being assembled (or from such a symbol).
using ForwardTest = std::function<bool(std::string_view name)>;

struct ExpressionContext {
    SymbolLookup lookup;
    int64_t location = 0;  // the value of '*'
    bool leftToRight = false;
    ForwardTest isForward = nullptr;  // may be empty: then nothing is forward
};

struct Evaluation {
    int64_t value = 0;
    bool known = true;          // false when a symbol has no value; value is then a placeholder 0
    std::string unknownSymbol;  // the first symbol without a value
    std::string error;          // empty when the text is a well-formed expression
    bool forward = false;       // a symbol in it is a forward reference
};

Evaluation evaluate(std::string_view text, const ExpressionContext& context);

// Whether a value fits a field of `bits` bits, read as signed or unsigned (-128..255 for 8 bits).
bool fitsBits(int64_t value, int bits);
// "value 256 ($100) truncated to 8 bits: $00", for a value that does not fit its field.
std::string truncationMessage(std::string_view what, int64_t value, int bits);

bool isSymbolStart(char c);
bool isSymbolChar(char c);
bool isSymbolName(std::string_view text);

}  // namespace ferrox::assembler
