// ferrox --dap on standard input and output. One thread: while the program runs, the engine works in
// slices of a few milliseconds and the input is looked at between two without waiting; while it is
// stopped, waits for a line or has ended, the loop waits for the input.
#pragma once

#include "debugadapter/adapter.h"

namespace ferrox::debugadapter {

// Runs until disconnect, the input's end, or SIGTERM, SIGINT or SIGHUP; each ends the session cleanly
// (its log closed whole). The exit status.
int runStdioAdapter(int input, int output, AdapterSetup setup);

}  // namespace ferrox::debugadapter
