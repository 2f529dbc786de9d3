// The simulated board: the processor and its memory, the console it talks through, the settings, the
// terminal side of the monitor's line, the execution log, the simulator's own commands and the run
// loop, each a piece of its own.
#pragma once

#include <bitset>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "board/settings.h"
#include "board/unsupported_lines.h"
#include "core/cpu.h"
#include "core/instruction_cycle.h"
#include "core/memory_map.h"
#include "formats/program_listing.h"
#include "logwriter/execution_log.h"
#include "threadedrun/threaded_run.h"

namespace ferrox {

enum class ConsoleInputMode : uint8_t { Idle, CommandLine, ObjectText };

struct Console {
    std::istream& in;
    std::ostream& out;
    bool keyboard = false;  // input is a terminal: a typed line can break in on a running program
    bool echo = false;      // each line read is written to `out` as well, where a terminal shows it typed
    bool waitsForLines = false;  // no line yet is not the end of input: the run only waits (the page)
};

// The instruction addresses that the log traces, in listing order, with a bitmap for the run loop.
struct ListingAddresses {
    std::vector<uint16_t> inOrder;
    std::bitset<0x10000> listed;
};

// Where the run loop's bursts of unlogged instructions stop for a whole step: the console hooks, and
// while a log file is being written, the listed addresses. The run loop checks it wherever what it was
// made from may have changed, and remakes it when it no longer fits.
struct StopAddresses {
    StopMap before{};
    bool made = false;
    bool tracing = false;         // made with the listed addresses
    std::bitset<0x10000> listed;  // the listing they were taken from
    bool guarding = false;        // made with every address outside the known code (board/program_guard.h)
    uint32_t knownCodeChanges = 0;
    bool debugging = false;  // made with a debugger's marks
    uint32_t debugChanges = 0;
};

// The code the board knows of: the user's program (the bytes S and s loaded and m wrote) and the
// monitor's image. A running program that goes anywhere else has left its code (board/program_guard.h).
struct KnownCode {
    std::bitset<0x10000> program;
    std::bitset<0x10000> monitor;
    uint32_t changes = 0;         // counts every change, so that the run loop knows when to remake its marks
    bool runawayStopped = false;  // a runaway was stopped and the monitor is not back at its command loop
};

// The processor and its memory. Not copied: the processor refers to the memory beside it.
struct Machine {
    Machine() = default;
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Memory memory;
    Cpu cpu{memory};
    std::string monitorImage;  // the file the monitor was loaded from at start; reloaded from it at reset
};

// The terminal side of the monitor's line (board/console_bridge.h).
struct ConsoleBridge {
    ConsoleInputMode inputMode = ConsoleInputMode::Idle;
    // Where the next byte goes in the receive ring; taken from the published pointer before each line.
    uint16_t receiveCursor = monitor::kReceiveBufferStart;
    // From a command that starts a user program until the program is back in the monitor: the lines
    // the input routine asks for are the program's, as typed.
    bool userProgramRunning = false;
    bool outputMidLine = false;  // the last character the board printed was not a newline
    std::string outputLine;      // the start of the line being printed, since the last line read
    std::string heldOutput;      // a disassembly line's address, until its labels are printed
};

// The execution log: whether one is prepared, the file being written, and what decides its records.
struct Trace {
    bool loggingPrepared = false;
    ExecutionLog log;
    std::string programName;  // named by the last S; its .lst, .lim and .log are found from it
    std::string logName;      // the log's name given to L, in place of the program's .log; empty: none
    ListingAddresses listing;
    std::vector<uint16_t> watchList;
};

constexpr int kTokenSlots = 19;

// The simulator's own commands: the last command line read.
struct Shell {
    bool commandLineRead = false;     // any command line since start
    std::vector<std::string> tokens;  // of the last command line; slot 0 is the command word
};

// A debugger's stop marks (debugger/): the run loop's bursts stop in front of each marked address and
// leave the step there to the debugger. Inactive, they cost nothing.
struct DebugMarks {
    bool active = false;
    std::bitset<0x10000> before;
    uint32_t changes = 0;  // counts every change of `before`, so that the run loop remakes its marks
    bool reached = false;  // the last runSteps stopped in front of a mark (or where the program ended)
    // Marked addresses where the run goes on: the run loop takes the step and then tells the debugger
    // (a call, so that it knows the call stack), without returning to it.
    std::bitset<0x10000> passing;
    void (*afterPassingStep)(void* debugger, uint16_t at) = nullptr;
    void* debugger = nullptr;
};

// What the run loop keeps between steps.
struct RunLoop {
    bool stopped = false;    // the run ends after this step (Q, end of input, a fatal file error)
    int exitStatus = 0;      // the process's, once stopped (board/exit_status.h)
    uint32_t untilPoll = 1;  // steps until the next look at the keyboard and signals
    StopAddresses stops;
};

struct Board {
    explicit Board(Console c) : console(c) {}
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    Machine machine;
    Console console;
    Settings settings;
    ConsoleBridge bridge;
    Trace trace;
    ProgramListing program;  // the names and source lines of the last program S loaded
    Shell shell;
    RunLoop run;
    KnownCode code;
    DebugMarks debug;
    UnsupportedLines unsupportedLines;  // between the processor and the console, from the board's start
    std::ostream unsupportedStream{&unsupportedLines};
};

// Fills memory, loads the monitor and points PC at its cold start. False when the monitor's image
// cannot be read (the messages are on the console).
bool startBoard(Board& board);

// Runs one instruction with everything around it: break-in, log, console hooks. 1 to go on, 0 to stop.
int step(Board& board);

// Steps until the run ends or `limit` steps have run; the number of steps run. With a debugger's marks
// active it also stops in front of a marked address (not the first: the step there is the caller's) and
// after the step that ends the user program, with `debug.reached` set.
uint64_t runSteps(Board& board, uint64_t limit);

// Ctrl-C. On a keyboard while a user program runs, the board's ABORT key: NMI, and the monitor stops
// the program where it is. Otherwise (at the monitor's prompt, or input from a file or pipe) the run
// ends as it always has.
void interrupt(Board& board);

// Reloads the monitor and restarts it from the reset vector; registers other than DP and PC, the
// flags other than F and I, and the rest of memory keep their values.
void reset(Board& board);

// Start, steps until the run ends or has executed settings.maxSteps instructions (then one line says
// so), then the log is closed. The process's exit status (board/exit_status.h).
int runBoard(Board& board);

}  // namespace ferrox
