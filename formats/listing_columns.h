// The listing's (.lst) columns: the one description that ferrox-asm writes by (asm/listing_writer.cpp)
// and both readers read by: ferrox's, which takes the addresses a traced run records (formats/listing.h),
// and ferrox-trace's, which takes each address's source text (tracetool/listing_source.h). A source
// line is
//   columns 1-5    line number, right-aligned
//   column 6       '+' on a line of a macro expansion
//   columns 7-11   '=' and the value of EQU, SET, ORG, RMB, ALIGN, SETDP, END (low 16 bits); on an
//                  instruction's line of a listing with cycles, the data sheet's count: 5, 4+1 (an
//                  indexed form's additional cycles), 5(6) (a long conditional branch taken; RTI
//                  with E set), 5+4 (a push or pull of four bytes)
//   columns 14-17  address of the line's first emitted byte; blank when the line emits none
//   columns 19-32  up to five bytes; more follow on continuation lines (address in 14-17 again)
//   column 35 on   the source text, tabs expanded, cut so that no line passes 127 characters
// Every other line (title, include markers, messages, the symbol table) starts with '*'.
// Columns are counted from 1, as a person reading the listing counts them.
//
// The notes that say which source file the numbered lines come from, and the symbol table at the end:
//   * ferrox-asm listing of FILE[ (options)]
//   * include FILE      ... the included file's lines, numbered from 1 ...
//   * end of FILE
//   * start address hhhh     (END's operand, when it has one)
//   * symbols
//   *   NAME                hhhh  label|equ|set
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/hex_text.h"

namespace ferrox::listing {

inline constexpr std::size_t kNumberColumn = 1;
inline constexpr std::size_t kNumberWidth = 5;
inline constexpr std::size_t kOriginColumn = 6;
inline constexpr std::size_t kValueColumn = 7;   // '=', then four digits
inline constexpr std::size_t kCyclesColumn = 7;  // an instruction's line has no value
inline constexpr std::size_t kCyclesWidth = 5;
inline constexpr std::size_t kAddressColumn = 14;
inline constexpr int kAddressDigits = 4;
inline constexpr std::size_t kBytesColumn = 19;
inline constexpr std::size_t kBytesOnSourceLine = 5;
inline constexpr std::size_t kBytesOnContinuation = 8;
inline constexpr std::size_t kSourceColumn = 35;
inline constexpr std::size_t kWidth = 127;  // the longest line, in characters
inline constexpr char kNoteMark = '*';

// A line that is not a source line: the title, an include marker, a message, the symbol table.
constexpr bool isNote(std::string_view line) { return !line.empty() && line.front() == kNoteMark; }

// Columns 14-17 of a line, shorter (or empty) when the line is.
constexpr std::string_view addressField(std::string_view line) {
    if (line.size() < kAddressColumn) return {};
    return line.substr(kAddressColumn - 1, kAddressDigits);
}

// The address in columns 14-17 when they hold exactly four hexadecimal digits; other text there is no
// address.
constexpr std::optional<uint16_t> listedAddress(std::string_view line) {
    const std::string_view field = addressField(line);
    if (field.size() != kAddressDigits) return std::nullopt;
    const auto value = hex::value(field);
    return value ? std::optional<uint16_t>(uint16_t(*value)) : std::nullopt;
}

// The text from column 35 on; empty when the line is shorter.
constexpr std::string_view sourceText(std::string_view line) {
    if (line.size() < kSourceColumn) return {};
    return line.substr(kSourceColumn - 1);
}

inline constexpr std::string_view kTitle = "* ferrox-asm listing of ";
inline constexpr std::string_view kIncludeNote = "include ";  // after "* "
inline constexpr std::string_view kEndOfNote = "end of ";
inline constexpr std::string_view kStartAddressNote = "* start address ";
inline constexpr std::string_view kSymbolsHeading = "* symbols";
inline constexpr std::string_view kSymbolIndent = "*   ";
inline constexpr std::size_t kSymbolValueColumn = 25;  // after a name of up to 20 characters

// A line of the symbol table.
inline std::string symbolLine(std::string_view name, uint16_t value, std::string_view kind) {
    std::string text = std::string(kSymbolIndent) + std::string(name);
    text.resize(text.size() < kSymbolValueColumn - 1 ? kSymbolValueColumn - 1 : text.size() + 1, ' ');
    hex::append(text, value, 4);
    return text + "  " + std::string(kind);
}

struct Symbol {
    std::string name;
    uint16_t value = 0;
    std::string kind;  // "label", "equ" or "set"
};

// A symbol table line read back; nothing for any other line.
inline std::optional<Symbol> readSymbolLine(std::string_view line) {
    if (!line.starts_with(kSymbolIndent)) return std::nullopt;
    line.remove_prefix(kSymbolIndent.size());
    const std::size_t nameEnd = line.find(' ');
    if (nameEnd == 0 || nameEnd == std::string_view::npos) return std::nullopt;
    Symbol symbol;
    symbol.name = std::string(line.substr(0, nameEnd));
    std::string_view rest = line.substr(nameEnd);
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    if (rest.size() < 7 || rest.substr(4, 2) != "  ") return std::nullopt;
    const auto value = hex::value(rest.substr(0, 4));
    if (!value) return std::nullopt;
    symbol.value = uint16_t(*value);
    symbol.kind = std::string(rest.substr(6));
    return symbol;
}

}  // namespace ferrox::listing
