// Every console line the monitor asks for passes here first. Six commands belong to the simulator
// (Q ? R C L S); the monitor's own commands and anything else are rewritten in a fixed form and
// written into the monitor's receive buffer, ending in CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"

namespace ferrox {

// Token 0 is the command word, split on spaces only (a single word keeps no newline); the arguments
// are split on spaces and newlines. Always kTokenSlots slots; tokens past the last slot are dropped.
std::vector<std::string> splitTokens(std::string_view line);

// The commands that hand the board to a user program (g, and c, which continues one). From such a
// command until the program is back in the monitor, the lines the input routine asks for are the
// program's; a run started by one of them ends its log where the program returns.
bool startsUserProgram(std::string_view command);

// Performs or forwards one command line. Returns 0 for Q (the run ends), else 1.
int interpretCommandLine(Board& board, const std::string& line);

}  // namespace ferrox
