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

// Reads `path` when it can be read: every line not starting with '*' that has an address in columns
// 14 to 17 gives that address the source text from column 35 on (ferrox-asm's layout), trailing blanks
// dropped. The first line with text for an address wins; at most kMaxSourceLength characters are kept.
ListingSource readListingSource(const std::string& path);

constexpr std::size_t kMaxSourceLength = 160;

// The source line for `address`, or "" when there is none.
const std::string& sourceLine(const ListingSource& listing, uint16_t address);

}  // namespace ferrox::trace
