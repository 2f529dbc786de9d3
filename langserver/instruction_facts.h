// What the data sheet says of an instruction, told from the processor's own table: the description
// text the execution log writes, the flags, the cycles (as ferrox-asm -c counts them), the bytes and
// the opcode. Nothing here is a second table: the flags are found by running the instruction on the
// processor from many states and watching each one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/instruction_table.h"

namespace ferrox::langserver {

// One character per flag, E F H I N Z V C: '1' set, '0' cleared, '~' changed by the result, '-' left.
std::string flagEffects(const std::vector<uint8_t>& code);

// The hover text (Markdown) of an instruction assembled into `bytes`, in the mode it took; of the
// mnemonic's row in each of its modes when there are no bytes (the line has an error or is not
// assembled). `spelling` as the source writes it.
std::string instructionHover(const std::string& spelling, const Instruction& row,
                             const std::vector<uint8_t>& bytes);

const char* modeName(AddressMode mode);

}  // namespace ferrox::langserver
