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
#pragma once

#include <cstddef>
#include <string_view>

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

// The text from column 35 on; empty when the line is shorter.
constexpr std::string_view sourceText(std::string_view line) {
    if (line.size() < kSourceColumn) return {};
    return line.substr(kSourceColumn - 1);
}

}  // namespace ferrox::listing
