// The calls a program has made and not yet returned from, as the engine saw them happen: a JSR, BSR
// or LBSR pushes a frame; the frame leaves when its return address has been taken off the stack (the
// stack pointer has passed above it) or overwritten, so that a program that pulls its own return
// address or plays with its stack does not leave frames behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/cpu.h"

namespace ferrox::debugger {

struct Frame {
    uint16_t entry = 0;      // the subroutine's address (frame 0: the program's start)
    uint16_t pc = 0;         // where this frame stands: the PC, or the call of the frame above it
    uint16_t stackSlot = 0;  // where the return address was pushed (frame 0: none)
    uint16_t returnTo = 0;   // the return address pushed there
    uint16_t callAt = 0;     // the call that made it (frame 0: none)
};

struct CallStack {
    std::vector<Frame> frames;  // the outermost first; frame 0 is the program's own
};

// The instruction at `at` (already executed, cpu after it) was a call: a frame for its target.
void noteCall(CallStack& stack, const Cpu& cpu, uint16_t at);

// Drops the frames whose return address is no longer on the stack.
void dropReturnedFrames(CallStack& stack, const Cpu& cpu);

// The frames, innermost first, with frame 0 at the current PC.
std::vector<Frame> activeFrames(const CallStack& stack, const Cpu& cpu);

}  // namespace ferrox::debugger
