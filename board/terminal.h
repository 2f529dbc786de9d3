// What the standard library cannot do for the console: tell whether a key is waiting on a terminal,
// and turn Ctrl-C, SIGTERM and a closed terminal into a clean stop.
#pragma once

namespace ferrox {

// Standard input is a terminal (a keyboard), not a pipe or a file.
bool inputIsTerminal();

// A line is waiting on standard input; never blocks.
bool keyWaiting();

// After this, SIGINT, SIGTERM, SIGHUP and SIGPIPE (console output to a closed pipe) only set the stop
// request; a console read they interrupt returns as at end of input.
void catchStopSignals();
bool stopRequested();

}  // namespace ferrox
