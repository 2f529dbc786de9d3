#include "formats/listing.h"

#include <string>

#include "core/memory_map.h"
#include "formats/field_lines.h"

namespace ferrox {

std::vector<uint16_t> readListing(std::istream& in) {
    std::vector<uint16_t> addresses;
    std::string line;
    unsigned long previous = 0;
    while (readFieldLine(in, kListingLineWidth, line)) {
        if (listing::isNote(line)) continue;
        // Compared unsigned, so a negative field lands above the user area and is skipped.
        const unsigned long value = static_cast<unsigned long>(hexField(listing::addressField(line)));
        if (value < monitor::kUserAreaStart || value > monitor::kUserAreaEnd || value == previous) continue;
        addresses.push_back(uint16_t(value));
        previous = value;
    }
    return addresses;
}

std::vector<uint16_t> readWatchList(std::istream& in) {
    std::vector<uint16_t> addresses;
    std::string line;
    while (readFieldLine(in, kWatchLineWidth, line))
        addresses.push_back(uint16_t(hexField(columns(line, 1, 4))));
    return addresses;
}

}  // namespace ferrox
