// One instruction: fetch and decode the bytes at PC, then execute them. The logged step calls
// decodeInstruction and dec_exec one after the other, with the execution log between them; the
// unlogged step does both at once with executeInstruction.
#pragma once

#include <array>
#include <cstdint>

#include "core/cpu.h"

namespace ferrox {

// Reads the byte at PC, advances PC (0xFFFF wraps to 0x0000) and appends the byte to the code.
inline uint32_t fetchByte(Cpu& cpu, uint32_t codeSoFar) { return codeSoFar << 8 | read8(cpu, cpu.PC++); }

constexpr bool isPagePrefix(uint32_t code) { return (code & 0xFF) == 0x10 || (code & 0xFF) == 0x11; }

// The rows of the opcode map whose opcode is followed by a postbyte: EXG, TFR, LEA, PSH/PUL and every
// indexed opcode. The test looks at the opcode byte alone, so it holds after a page prefix too.
constexpr bool hasPostbyte(uint32_t code) {
    const uint8_t op = code & 0xFF;
    return op == 0x1E || op == 0x1F || (op >= 0x30 && op <= 0x37) || (op & 0xF0) == 0x60 ||
           (op & 0xF0) == 0xA0 || (op & 0xF0) == 0xE0;
}

// Operand bytes after the code bytes of an accepted code; 0 for a code that is not accepted.
int operandLength(uint32_t code);

DecodedInstruction decodeInstruction(Cpu& cpu);

// Executes an accepted code, or reports an unsupported one on the console and changes nothing else.
void dec_exec(Cpu& cpu, const DecodedInstruction& instruction);

// The instruction at PC in one pass: the same as dec_exec(cpu, decodeInstruction(cpu)), without handing
// the decoded bytes over in between. `pc` must be cpu.PC; the new PC is returned and left in cpu.PC, so
// a loop can keep it in a register. The run loop's unlogged step.
uint16_t executeInstruction(Cpu& cpu, uint16_t pc);

// One mark per address: nonzero where a run of unlogged instructions must stop and let the board take
// a whole step (a console hook, an address being logged).
using StopMap = std::array<uint8_t, 0x10000>;

// Instructions one after the other, each as executeInstruction runs it, from cpu.PC: at most `limit`,
// and none whose address is marked in `stopBefore` (the run stops in front of it, which may be at once).
// Returns the number run; cpu.PC is the next instruction's address.
uint64_t runUntilStop(Cpu& cpu, uint64_t limit, const StopMap& stopBefore);

// The code as the executor sees it: 5-bit indexed offsets and push/pull register lists cleared.
uint32_t maskedCode(uint32_t code);

// Whether the code reaches an operation.
bool isAccepted(uint32_t code);

}  // namespace ferrox
