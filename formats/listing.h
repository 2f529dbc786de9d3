// The listing (.lst) and watch-list (.lim) files of a user program: which instruction addresses the
// execution log traces, and which memory cells each log record shows.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

namespace ferrox {

constexpr std::size_t kListingLineWidth = 128;
constexpr std::size_t kWatchLineWidth = 5;

// Instruction addresses from columns 14-17 of every line not starting with '*': only those in the user
// area 0x1000-0x7FFF, and never the same address twice in a row.
std::vector<uint16_t> readListing(std::istream& in);

// One address per line from columns 1-4; a line without digits watches 0x0000.
std::vector<uint16_t> readWatchList(std::istream& in);

}  // namespace ferrox
