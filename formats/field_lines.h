// The program files are read line by line into fixed-width fields, the way the board's tools have
// always read them: a line longer than the field continues as a line of its own, a carriage return
// before the newline is dropped, and a last line that the file ends without a newline is not used.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

namespace ferrox {

// Reads the next line into `line` (at most `width` characters). Returns false at end of file, and
// then `line` is not to be used.
bool readFieldLine(std::istream& in, std::size_t width, std::string& line);
// The same, and `endsFileLine` says whether the field ended the file's line (false when the line runs
// on as the next field). At end of file `line` holds what the unfinished last line had.
bool readFieldLine(std::istream& in, std::size_t width, std::string& line, bool& endsFileLine);

// Converts a hexadecimal text field as strtol(field, nullptr, 16) does: leading white space skipped,
// an optional sign and 0x prefix, digits up to the first other character, 0 when there is none.
long hexField(std::string_view field);

// The characters of a line in columns first..last (1-based, inclusive); shorter when the line is.
std::string_view columns(std::string_view line, std::size_t first, std::size_t last);

}  // namespace ferrox
