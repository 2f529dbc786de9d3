// One line of source split into its fields: label, mnemonic, operand and comment.
//
// The comment rule: a line whose first non-blank character is '*' or ';' is a comment, and ';' starts a
// comment anywhere outside quotes. After the mnemonic, the operand runs until white space that follows
// a complete operand; the next non-blank character decides: ',' or a binary operator continues the
// operand, anything else starts the comment. White space after ',', '#', '(' , '[' or a free-standing
// binary operator, and anywhere inside ( ) and [ ], belongs to the operand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ferrox::assembler {

struct SourceLine {
    std::string label;     // empty when there is none; a trailing ':' is removed
    std::string mnemonic;  // as written; "" on a comment or empty line
    std::string rest;      // everything after the mnemonic, operand and comment together
};

SourceLine splitLine(std::string_view text);

// How a mnemonic's operand is written: expressions, or FCC-style items where an item that does not
// start like an expression is text between two copies of its first character.
enum class OperandStyle : uint8_t { Expressions, DelimitedText };

// The operand at the start of `rest`, without the comment that follows it.
std::string operandOf(std::string_view rest, OperandStyle style);

// The comma-separated items of an operand, each trimmed; quotes and parentheses keep their commas.
std::vector<std::string> splitItems(std::string_view operand, OperandStyle style);

// Whether an FCC item is an expression (it starts with a letter, digit, '$', '%', '_' or '(').
bool startsExpression(char c);

std::string lowercase(std::string_view text);
std::string_view trim(std::string_view text);

}  // namespace ferrox::assembler
