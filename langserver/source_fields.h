// Where the assembler's fields of a line lie, and the words of its operand: the language service's
// view of a line, read through the assembler's own line splitter and operand scanner
// (asm/source_line.h), so that a name, a number or a comment is exactly what the assembler takes it
// for. Offsets are bytes within the line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "asm/source_line.h"

namespace ferrox::langserver {

struct Span {
    std::size_t begin = 0, end = 0;
    bool contains(std::size_t at) const { return at >= begin && at <= end; }
};

struct LineFields {
    assembler::SourceLine fields;
    std::string mnemonic;  // lowercase
    std::optional<Span> label, mnemonicSpan, operand, comment;
    assembler::OperandStyle style = assembler::OperandStyle::Expressions;
};

LineFields lineFields(std::string_view line);

enum class TokenKind : unsigned char { Label, Mnemonic, Name, Number, Character };

struct Token {
    TokenKind kind = TokenKind::Name;
    Span span;
    std::string text;
};

// The label, the mnemonic and the names, numbers and character constants of the operand, in order.
std::vector<Token> lineTokens(std::string_view line, const LineFields& fields);
std::vector<Token> lineTokens(std::string_view line);

// The token under (or just after) a byte offset of the line.
std::optional<Token> tokenAt(std::string_view line, std::size_t at);

}  // namespace ferrox::langserver
