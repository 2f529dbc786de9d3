// The listing (.lst) and watch-list (.lim) files of a user program: which instruction addresses the
// execution log traces, and which memory cells each log record shows.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "formats/listing_columns.h"

namespace ferrox {

// The board reads a listing in fields of this many characters: a longer line goes on as a line of its
// own. The assembler's widest line fits in one.
constexpr std::size_t kListingLineWidth = 128;
static_assert(kListingLineWidth > listing::kWidth);
constexpr std::size_t kWatchLineWidth = 5;

// Instruction addresses from the address columns of every source line, read as the board always has
// (which its users rely on for what a traced run records): the field as strtol reads it, only addresses
// in the user area 0x1000-0x7FFF, and never the same address twice in a row. ferrox-trace reads
// listings its own way (tracetool/listing_source.h), for the source text of every address.
std::vector<uint16_t> readListing(std::istream& in);

// One address per line from columns 1-4; a line without digits watches 0x0000.
std::vector<uint16_t> readWatchList(std::istream& in);

// A line of a watch list that is not four hexadecimal digits, or the last line when no newline ends
// it. Read all the same, as the board always has, it watches what its fields give ("$1046" watches
// 0000 twice, the fields being five characters wide); the last line's unended field gives nothing.
struct OddWatchLine {
    std::size_t number;             // 1 for the file's first line
    std::string text;               // the line as written, without its line end
    std::vector<uint16_t> watches;  // what the list has from it
    bool unended;                   // the file ends in it, without a newline
};

// The same list, and each line that is not four hexadecimal digits in `odd`.
std::vector<uint16_t> readWatchList(std::istream& in, std::vector<OddWatchLine>& odd);

// The warning for such a line of the watch list `file`:
// prog.lim:3: warning: "$1046" is not four hexadecimal digits; the line watches 0000 0000
std::string oddWatchLineWarning(const std::string& file, const OddWatchLine& line);

}  // namespace ferrox
