// Object program files from the host's disk: the monitor image at start and reset, user programs
// for the S command.
#pragma once

#include <string>

#include "board/board.h"

namespace ferrox {

// Whose file a load reads: the monitor's image, loaded at start and reset, without which the board
// cannot go on; or a user program, loaded by S.
enum class ObjectFile { MonitorImage, UserProgram };

enum class LoadResult { Loaded, NotOpened, Refused };

// Loads the file into memory. When it cannot be opened, says so on the console; when it is the
// monitor's image, the board stops as well. A user program with bytes below the user area is refused
// whole, with one line naming the first such address, and memory stays as it was.
LoadResult loadObjectProgram(Board& board, const std::string& name, ObjectFile whose);

// Where the monitor's image is: kernrom.obj in the current folder; else the file FERROX_ROM names;
// else kernrom.obj in the installed share folder. When none of them opens, kernrom.obj, so that the
// failure names it as ever.
std::string findMonitorImage(const Settings& settings);

// Loads the monitor's image, from where it was found at start. When it cannot be opened the board
// stops, with the messages on the console.
bool loadMonitorImage(Board& board);

}  // namespace ferrox
