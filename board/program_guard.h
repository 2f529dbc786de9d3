// A running program that leaves its code (a missing RTS, g to an empty address, a stack that does not
// balance) is stopped where it went, before it runs on through memory that holds nothing of it, with
// one line naming where it went and the instruction that sent it there.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>

#include "board/board.h"

namespace ferrox {

using AddressSet = std::bitset<0x10000>;

// The user's program gains these bytes (S, s) or a range of them (m).
void addProgramCode(Board& board, const AddressSet& bytes);
void addProgramBytes(Board& board, uint16_t first, std::size_t count);
// C: the user area is cleared, the program forgotten.
void forgetProgramCode(Board& board);
// The monitor's image, as its load named its bytes.
void setMonitorCode(Board& board, const AddressSet& bytes);

// A program is running and the monitor's code is known: every step outside the known code is watched.
bool guardingProgram(const Board& board);
bool outsideKnownCode(const Board& board, uint16_t pc);

// The program has gone to `pc`: one line says where and from which instruction (cpu.lastInstruction,
// with its source line), and the monitor stops the program as the ABORT key does.
void stopRunaway(Board& board, uint16_t pc);

}  // namespace ferrox
