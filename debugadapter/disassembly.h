// Instructions as the editor's disassembly view shows them: decoded by the processor's own decoder
// (what it takes and how long each is), written as the monitor's u writes them, with the program's
// names for the addresses that jumps, calls and extended operands go to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "formats/program_listing.h"

namespace ferrox::debugadapter {

struct DisassembledInstruction {
    uint16_t address = 0;
    uint8_t length = 1;
    std::string bytes;  // "8e 10 29"
    std::string text;   // "ldx   #$1029"; a code the processor refuses is "fcb   $xx"
};

// `count` instructions from `from` on, one after the other as the processor would read them.
std::vector<DisassembledInstruction> disassemble(const Memory& memory, uint16_t from, int count,
                                                 const ProgramListing& names);

// The name that labels `address` in the program (the first, as the listing orders them), or "".
std::string labelAt(const ProgramListing& names, uint16_t address);

// A name for an address that code goes to: its label, else a name the program gives that value (the
// monitor's entry points of board.inc), else "". Values below $100 are counts more often than places.
std::string nameOf(const ProgramListing& names, uint16_t address);

}  // namespace ferrox::debugadapter
