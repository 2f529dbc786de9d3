// Where the loaded program's instructions start, as its listing shows them: an address with a
// source line whose bytes decode as one instruction the processor runs and fill the line exactly. A
// breakpoint anywhere else would stop nowhere, or change a string the program prints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "formats/program_listing.h"

namespace ferrox {

// In address order.
std::vector<uint16_t> instructionStarts(const ProgramListing& program, const Cpu& cpu);

// For a breakpoint asked at `address` inside the program: the start of the instruction at or after
// it, or none when no instruction follows; `note` then (or when it was moved) holds the line that
// says so. An address outside the program is taken as it is.
std::optional<uint16_t> breakpointPlace(const std::vector<uint16_t>& starts, uint16_t address,
                                        bool insideProgram, std::string& note);

}  // namespace ferrox
