// The terminal side of the monitor's serial line. The board has no serial device: after the monitor
// executes one of its fixed instructions, the bridge does the terminal's part directly in memory and on
// the host console.
#pragma once

#include <cstdint>
#include <string>

#include "board/board.h"

namespace ferrox {

// The bridge's cursor := the published write pointer of the receive buffer.
void loadReceivePointer(Board& board);

// Stores one byte at the cursor, advances it (wrapping inside the receive buffer) and publishes it.
// Both leave X at the cursor as well, as the board always has: a register display can show it.
void putReceiveByte(Board& board, uint8_t c);

// The hooks on the address of the instruction just executed. Returns the step's result: 0 when the
// run is to end (Q, end of console input), else 1.
int serveConsoleHooks(Board& board, uint16_t stepAddress);

// One console line of at most 4,095 characters, newline included when it fits; CR LF at its end is
// read as LF. False at end of input with nothing read.
bool readConsoleLine(Console& console, std::string& line);

}  // namespace ferrox
