// One line of source split into its fields: label, mnemonic, operand and comment.
//
// The comment rule: a line whose first non-blank character is '*' or ';' is a comment, and ';' starts a
// comment anywhere outside quotes. After the mnemonic, the operand runs until white space that follows
// a complete operand; the next non-blank character decides: ',' or a binary operator continues the
// operand, anything else starts the comment. White space after ',', '#', '(' , '[' or a free-standing
// binary operator, and anywhere inside ( ) and [ ], belongs to the operand.
#pragma once

#include <cstdint>
#include <optional>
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

// How a mnemonic's operand is written: expressions; byte lists (FCB), whose items may also be quoted
// strings; byte lists as the Motorola two-pass assemblers read them (--as9), where a quote that reads
// as a character constant is one; or FCC-style items where an item that does not start like an
// expression is text between two copies of its first character.
enum class OperandStyle : uint8_t { Expressions, ByteList, As9ByteList, DelimitedText };

// The operand scanner: where a quoted literal opened at text[i] ends. Every place that splits an
// operand (the line into operand and comment, the item list, the indexed operand, the expression) reads
// quotes through it, so a quoted ',' or ' ' means the same everywhere.
//   'c  'c'   a character constant: the quote and the one character after it, whatever it is (so ''
//             and ''' are the quote itself), with an optional closing quote
//   "text"    a string, up to the next '"'
//   'text'    in a byte list, as a whole item: two or more characters up to a quote that ends the item;
//             not when it reads as as9's constants: 'c, ... 'd where the "closing" quote and the
//             character after it are a constant ('H,$01,',,0 is 'H $01 ', 0), nor, with --as9, where
//             no letter, digit or quote follows 'c or 'c'
//   /text/    in FCC-style text, an item that does not start like an expression, up to the next '/'
struct Quoted {
    std::size_t end = 0;  // the index after the literal (the end of the text when it is not closed)
    bool text = false;    // a string or a delimited text rather than a character constant
};
// nullopt when text[i] opens no literal; `itemStart`: text[i] is the first character of an item.
std::optional<Quoted> quotedAt(std::string_view text, std::size_t i, OperandStyle style, bool itemStart);

// The index after the character constant opened by the quote at text[i]; i + 1 when no character
// follows the quote.
std::size_t characterConstantEnd(std::string_view text, std::size_t i);

// The first ',' outside quotes, parentheses and brackets; npos when there is none.
std::size_t topLevelComma(std::string_view text);

// The operand without the white space around it; a blank that is the character of a constant (a
// quote and a space) stays.
std::string_view trimOperand(std::string_view text);

// The operand at the start of `rest`, without the comment that follows it.
std::string operandOf(std::string_view rest, OperandStyle style);
// The comment after that operand, trimmed (with its ';' or '*' when it has one).
std::string_view commentOf(std::string_view rest, OperandStyle style);

// Whether an operand holds a '+', '-', '*' or '/' followed by a word, as a comment that starts with an
// operator ("#$0F -BCD digit") is read into the operand; with `word`, that word comes after it.
bool operatorOpensWord(std::string_view operand, std::string_view word);

// The comma-separated items of an operand, each trimmed; quotes and parentheses keep their commas.
std::vector<std::string> splitItems(std::string_view operand, OperandStyle style);

// Whether an FCC item is an expression (it starts with a letter, digit, '$', '%', '_' or '(').
bool startsExpression(char c);

std::string lowercase(std::string_view text);
std::string_view trim(std::string_view text);

}  // namespace ferrox::assembler
