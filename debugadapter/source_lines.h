// Source lines and addresses, both ways, through the program's listing: an address's line is the one
// the listing shows it assembled from; a line's address is the first address assembled from it, and a
// line without code (a comment, an EQU, a blank) stands for the next line of the file that has some.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/program_listing.h"

namespace ferrox::debugadapter {

struct LineAddress {
    uint16_t address = 0;
    int line = 0;  // the line that address was assembled from (at or after the one asked)
};

// `file` is compared by its name without folders, as the listing names files.
std::optional<LineAddress> addressOfLine(const ProgramListing& program, std::string_view file, int line);

// The file's name without folders.
std::string baseName(std::string_view path);

}  // namespace ferrox::debugadapter
