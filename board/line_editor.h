// Line editing and history on a terminal, through libedit: the arrows, Home and End, and the lines
// typed before (kept in ~/.ferrox_history), for command lines and a program's input lines alike. Only
// a keyboard gets it; a file or pipe is read as it always was. The browser's page edits its own lines.
//
// libedit draws the line being typed after a prompt of its own. The board's output therefore holds back
// the start of a line it has printed until the line is finished, a line is read (the held text is then
// libedit's prompt) or the run loop polls (a program printing without a newline is seen as it goes).
#pragma once

#include <cstddef>
#include <string>

namespace ferrox {

// Starts editing on standard input and puts the holding buffer in front of standard output. False
// (and nothing changed) when libedit cannot work on this terminal.
bool startLineEditing();

// Saves the history, writes what is held and gives the terminal back.
void stopLineEditing();

// One line typed with editing, newline included, at most `limit` characters. False at the end of input,
// or when a signal (Ctrl-C) cut the read short.
bool readEditedLine(std::string& line, std::size_t limit);

// Writes the start of a line held back for the next prompt.
void releaseHeldOutput();

}  // namespace ferrox
