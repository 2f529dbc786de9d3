// The source lines of a program's listing (.lst), by the address of the instruction on each line, so
// that a record can show the line it came from.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace ferrox::trace {

// Source text per address; empty when the program has no listing beside its log.
struct ListingSource {
    std::unordered_map<uint16_t, std::string> lines;
};

// Reads `path` when it can be read: every source line (formats/listing_columns.h) with four hexadecimal
// digits in its address columns gives that address its source text, trailing blanks dropped. The first
// line with text for an address wins; at most kMaxSourceLength characters are kept. Unlike ferrox's
// reader (formats/listing.h), which keeps the board's way of reading for the addresses it traces, this
// one wants text: whole lines however long, and every address, the monitor's included.
ListingSource readListingSource(const std::string& path);

constexpr std::size_t kMaxSourceLength = 160;

// The source line for `address`, or "" when there is none.
const std::string& sourceLine(const ListingSource& listing, uint16_t address);

}  // namespace ferrox::trace
