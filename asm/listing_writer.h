// The listing text, in the columns of formats/listing_columns.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "asm/assembler.h"
#include "formats/listing_columns.h"

namespace ferrox::assembler {

constexpr std::size_t kListingWidth = listing::kWidth;

// `cycles`: each instruction's cycle count in its line's cycles columns; without, those columns stay
// blank on instruction lines.
// An instruction's cycles as the listing's cycles columns show them: "5", "4+1" (indexed form), "5(6)"
// (long branch taken), "5+4" (push or pull of four bytes); "" for bytes that are no instruction.
std::string cyclesText(const std::vector<uint8_t>& bytes);

std::string listingText(const Assembly& assembly, const std::string& sourceName, bool cycles = false);

}  // namespace ferrox::assembler
