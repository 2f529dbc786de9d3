// The listing text, in the columns of formats/listing_columns.h.
#pragma once

#include <string>

#include "asm/assembler.h"
#include "formats/listing_columns.h"

namespace ferrox::assembler {

constexpr std::size_t kListingWidth = listing::kWidth;

// `cycles`: each instruction's cycle count in its line's cycles columns; without, those columns stay
// blank on instruction lines.
std::string listingText(const Assembly& assembly, const std::string& sourceName, bool cycles = false);

}  // namespace ferrox::assembler
