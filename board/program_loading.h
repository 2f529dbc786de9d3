// Object program files from the host's disk: the monitor image at start and reset, user programs
// for the S command.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

// Where the monitor's image is looked for, in order: kernrom.obj in the current folder; the file
// FERROX_ROM names, when set; kernrom.obj in each of the settings' shared folders.
std::vector<std::string> monitorImagePlaces(const Settings& settings);

// The first of those places that opens; none when none does.
std::optional<std::string> locateMonitorImage(const Settings& settings);

// The first of those places that opens; when none does, kernrom.obj, so that the failure names it as
// ever.
std::string findMonitorImage(const Settings& settings);

// The line for standard error when no monitor image is found: every place looked in, in order.
std::string monitorImageSearchLine(const Settings& settings);

// Loads the monitor's image, from where it was found at start. When it cannot be opened the board
// stops, with the messages on the console.
bool loadMonitorImage(Board& board);

}  // namespace ferrox
