// Object program files from the host's disk: the monitor image at start and reset, user programs
// for the S command.
#pragma once

#include <string>

#include "board/board.h"

namespace ferrox {

// Loads the file into memory. When it cannot be opened, says so on the console; if it was the
// monitor's image, the board stops. False when nothing was loaded.
bool loadObjectProgram(Board& board, const std::string& name);

}  // namespace ferrox
