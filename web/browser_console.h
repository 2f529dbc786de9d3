// The console of the browser page: the terminal's lines come in from the page, the board's output goes
// back to it. The page hands over whole lines only, as a terminal in line mode does.
#pragma once

#include <string>

namespace ferrox::web {

// The stream buffer behind the board's console input.
std::streambuf& consoleInput();
// The stream buffer behind the board's console output.
std::streambuf& consoleOutput();

// One typed line, newline included, queued for the board.
void typeLine(const std::string& line);
// Drops what was typed and not read (a new session).
void clearTypedLines();

// The board asked for a line and none was queued since the last call: the run stopped to wait for one,
// not because the session ended.
bool takeInputStarved();

// The output written since the last call.
std::string takeOutput();

// Ctrl-C or the page's Stop button: taken by the run loop's poll or the input hook, as on a terminal.
void requestInterrupt();

}  // namespace ferrox::web
