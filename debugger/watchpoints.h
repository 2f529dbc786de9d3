// Watched cells: a byte or word of memory, stopped on after the instruction that reads or writes it.
// The cells an instruction touched come from the instruction table (its kind, mode and stack), so a
// write by PSHS, JSR or an indexed store is seen as well as a plain STA.
#pragma once

#include <cstdint>
#include <vector>

#include "core/cpu.h"
#include "core/instruction_cycle.h"

namespace ferrox::debugger {

enum class WatchAccess : uint8_t { Write, Read, ReadWrite };

struct Watchpoint {
    int id = 0;
    uint16_t address = 0;
    uint8_t size = 1;  // 1 or 2 (a word, high byte first)
    WatchAccess access = WatchAccess::Write;
};

// The ranges of memory one instruction read and wrote as data: its operand, and what it pushed or
// pulled. The fetch of its own bytes and an indirect index's pointer are not counted.
struct MemoryAccess {
    uint16_t readFrom = 0, readCount = 0;
    uint16_t writtenFrom = 0, writtenCount = 0;
};

// The stack pointers before the instruction ran; `after` is the processor after it.
struct StacksBefore {
    uint16_t s = 0, u = 0;
};
MemoryAccess accessesOf(const DecodedInstruction& instruction, StacksBefore before, const Cpu& after);

// Whether the access touched the watched cell as asked.
bool touches(const MemoryAccess& access, const Watchpoint& watch);

}  // namespace ferrox::debugger
