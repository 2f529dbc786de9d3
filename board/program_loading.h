// Object program files from the host's disk: the monitor image at start and reset, user programs
// for the S command.
#pragma once

#include <string>

#include "board/board.h"

namespace ferrox {

// Loads the file into memory. When it cannot be opened, says so on the console; if it was named
// kernrom.obj, the board stops. False when nothing was loaded.
bool loadObjectProgram(Board& board, const std::string& name);

// Where the monitor's image is: kernrom.obj in the current folder; else the file FERROX_ROM names;
// else kernrom.obj in the installed share folder. When none of them opens, kernrom.obj, so that the
// failure names it as ever.
std::string findMonitorImage(const Settings& settings);

// Loads the monitor's image, from where it was found at start. When it cannot be opened the board
// stops, with the messages on the console.
bool loadMonitorImage(Board& board);

}  // namespace ferrox
