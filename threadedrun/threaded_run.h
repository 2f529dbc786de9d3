// The threaded run: instructions one after the other at full speed, each code a function of its own
// generated from the instruction table, until a count is used up or the next address is marked. What
// it does not take (codes no row runs, refused postbytes) it hands to the two passes of core/, so both
// ways always agree. Only what runs programs links it.
#pragma once

#include <array>
#include <cstdint>

#include "core/cpu.h"

namespace ferrox {

// One mark per address: nonzero where a run must stop and let the board take a whole step (a console
// hook, an address being logged).
using StopMap = std::array<uint8_t, 0x10000>;

// Instructions from cpu.PC: at most `limit`, and none whose address is marked in `stopBefore` (the run
// stops in front of it, which may be at once). Returns the number run; cpu.PC is the next instruction's
// address.
uint64_t runUntilStop(Cpu& cpu, uint64_t limit, const StopMap& stopBefore);

// The one instruction at `pc`, which must be cpu.PC, whatever its address: the run loop's unlogged
// step. Returns the new PC, also left in cpu.PC.
uint16_t executeInstruction(Cpu& cpu, uint16_t pc);

}  // namespace ferrox
