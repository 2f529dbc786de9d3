// What ferrox adds to the monitor's output for the user program whose listing it has read: after a
// stop's register line (brk, stp, stop) the source line the program stopped at, and in a disassembly
// (u) a line "NAME:" before each address that the program labels.
#pragma once

#include "board/board.h"

namespace ferrox {

// One character the monitor sends to the terminal, with whatever belongs around it.
void sendMonitorCharacter(Board& board, char c);

// A line has been read from the console: on the user's screen the output goes on at a line's start
// (where the step limit's message, for one, needs no newline first).
void startOutputLine(Board& board);

}  // namespace ferrox
