// One instruction in two passes: fetch and decode the bytes at PC, then execute them. The logged step
// calls decodeInstruction and dec_exec one after the other, with the execution log between them; the
// threaded run (threadedrun/) runs everything else and hands these two the codes it does not take.
#pragma once

#include <cstdint>

#include "core/code_map.h"
#include "core/cpu.h"

namespace ferrox {

// Operand bytes after the code bytes of an accepted code; 0 for a code that is not accepted.
int operandLength(uint32_t code);

DecodedInstruction decodeInstruction(Cpu& cpu);

// Executes an accepted code, or reports an unsupported one on the console and changes nothing else.
void dec_exec(Cpu& cpu, const DecodedInstruction& instruction);

// The code as the executor sees it: 5-bit indexed offsets and push/pull register lists cleared.
uint32_t maskedCode(uint32_t code);

// Whether the code reaches an operation.
bool isAccepted(uint32_t code);

}  // namespace ferrox
