// What the standard library cannot do for the console: tell whether a key is waiting on a terminal,
// and turn Ctrl-C, SIGTERM and a closed terminal into requests the run loop acts on.
#pragma once

namespace ferrox {

// Standard input is a terminal (a keyboard), not a pipe or a file.
bool inputIsTerminal();

// A line is waiting on standard input; never blocks.
bool keyWaiting();

// After this, SIGTERM, SIGHUP and SIGPIPE (console output to a closed pipe) only set the stop request,
// and SIGINT (Ctrl-C) the interrupt request; a console read they interrupt returns as at end of input.
void catchStopSignals();
bool stopRequested();

// Whether Ctrl-C was pressed since the last call; the request is taken by asking.
bool takeInterrupt();

// Lets the console be read again after Ctrl-C cut a read short.
void resumeConsoleInput();

}  // namespace ferrox
