#include "debugger/call_stack.h"

#include <algorithm>

namespace ferrox::debugger {

void noteCall(CallStack& stack, const Cpu& cpu, uint16_t at) {
    // The stack pointer stood above every frame at or below the new return address just before the
    // call pushed it: those have returned, even where the same address now lies in the same place (a
    // loop calling from one place). They are the innermost, at the end; the rest is looked at when
    // the frames are shown.
    const uint32_t before = uint32_t(cpu.S) + 2;
    while (stack.frames.size() > 1 && stack.frames.back().stackSlot < before) stack.frames.pop_back();
    stack.frames.push_back(
        {.entry = cpu.PC, .pc = cpu.PC, .stackSlot = cpu.S, .returnTo = read16(cpu, cpu.S), .callAt = at});
}

// A frame has returned once the stack pointer is above its return address (RTS, PULS PC, LEAS, or a
// subroutine that pulled it to return its own way), or when that address has been written over.
void dropReturnedFrames(CallStack& stack, const Cpu& cpu) {
    if (stack.frames.size() <= 1) return;
    const auto returned = [&cpu](const Frame& f) {
        return cpu.S > f.stackSlot || read16(cpu, f.stackSlot) != f.returnTo;
    };
    stack.frames.erase(std::remove_if(stack.frames.begin() + 1, stack.frames.end(), returned),
                       stack.frames.end());
}

std::vector<Frame> activeFrames(const CallStack& stack, const Cpu& cpu) {
    CallStack live = stack;
    dropReturnedFrames(live, cpu);
    std::vector<Frame> frames(live.frames.rbegin(), live.frames.rend());
    for (std::size_t k = 0; k < frames.size(); ++k) frames[k].pc = k == 0 ? cpu.PC : frames[k - 1].callAt;
    return frames;
}

}  // namespace ferrox::debugger
