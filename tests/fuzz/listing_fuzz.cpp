// The listing and watch-list readers on arbitrary text: listed addresses lie in the user area with no
// address twice in a row, and neither reader makes more entries than the text has lines.
#include <cstdint>
#include <sstream>
#include <string>

#include "formats/listing.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace ferrox;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t newlines = 0;
    for (char c : text) newlines += c == '\n' ? 1 : 0;

    std::istringstream listingIn(text);
    const std::vector<uint16_t> listed = readListing(listingIn);
    FUZZ_CHECK(listed.size() <= newlines + size / kListingLineWidth);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        FUZZ_CHECK(listed[i] >= 0x1000 && listed[i] <= 0x7FFF);
        if (i > 0) FUZZ_CHECK(listed[i] != listed[i - 1]);
    }

    std::istringstream watchIn(text);
    const std::vector<uint16_t> watched = readWatchList(watchIn);
    FUZZ_CHECK(watched.size() <= newlines + size / kWatchLineWidth);

    // The odd lines are found without changing the list, and what they watch is part of it.
    std::istringstream oddIn(text);
    std::vector<OddWatchLine> odd;
    FUZZ_CHECK(readWatchList(oddIn, odd) == watched);
    std::size_t oddWatched = 0;
    for (const OddWatchLine& line : odd) oddWatched += line.watches.size();
    FUZZ_CHECK(oddWatched <= watched.size());
    return 0;
}
