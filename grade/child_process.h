// The platform layer of ferrox-grade: running another program (ferrox, ferrox-asm, ferrox-trace) in a
// folder of its own, its input from a file, its output kept, and a wall-clock limit on it. POSIX.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace ferrox::grade {

struct ChildRun {
    std::string program;                 // a path to the program's file
    std::vector<std::string> arguments;  // after the program's name
    std::string folder;  // where its input and output are kept while it runs, and where it runs unless...
    std::string runIn;   // ...this names another folder
    std::string input;   // its standard input, whole
    std::vector<std::string> environment;    // NAME=value, set on top of this process's own
    std::chrono::milliseconds timeLimit{0};  // 0: none
};

struct ChildResult {
    bool started = false;   // false: the program could not be run at all (`errors` says why)
    bool timedOut = false;  // stopped at the time limit
    int exitStatus = -1;    // when it exited
    int signal = 0;         // when a signal ended it (other than ours at the time limit)
    std::string out;        // standard output, at most kOutputKept bytes
    std::string errors;     // standard error, likewise
};

// What is kept of each output stream: enough for any transcript a person reads, not a runaway's
// gigabytes.
constexpr std::size_t kOutputKept = 1 << 20;

ChildResult runChild(const ChildRun& run);

// True when standard error is a terminal (the progress bar is drawn only there).
bool errorsGoToTerminal();

// The number of processors this process may use.
unsigned processorCount();

}  // namespace ferrox::grade
