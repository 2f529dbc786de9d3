// The debug engine: a board run under a debugger's control, beside the run loop. Breakpoints and
// steps are the simulator's own (stop marks of the run loop and checks between steps), so nothing of
// the program's memory ever changes for them. The console debugger, `ferrox --dap` and the page are
// its front ends; each drives it in slices (resume), so that a request can arrive between two.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "debugger/call_stack.h"
#include "debugger/history.h"
#include "debugger/session_console.h"
#include "debugger/watchpoints.h"

namespace ferrox::debugger {

enum class SessionState : uint8_t {
    Running,         // a goal is set and resume() works towards it
    Stopped,         // stopped between two instructions; `stop` says why
    WaitingForLine,  // the program asks for a line and none has been typed
    Ended,           // the program returned to the monitor, or the run ended; `exitStatus` says how
};

enum class StopReason : uint8_t {
    Entry,        // at the program's first instruction (stopOnEntry)
    Step,         // a step in, over, out or back is done
    Breakpoint,   // a breakpoint whose condition and hit count held
    Watchpoint,   // after an instruction that touched a watched cell
    Pause,        // asked to pause
    Unsupported,  // the processor met an instruction the board does not run
    Goto,         // run to an address (run to a line, run to a name) arrived
};

// A stop mark of the user's: at an address, with an optional condition (an expression, see
// debugger/expression.h), a hit count (stop on the n-th time the condition held; 0: every time) and a
// log message (print it, with each {expression} replaced by its value, and go on without stopping).
// A hit count n stops from the n-th time on.
struct Breakpoint {
    int id = 0;
    uint16_t address = 0;
    std::string condition;
    uint32_t hitCount = 0;
    std::string logMessage;
    uint32_t hits = 0;  // how often the condition held so far
};

struct StopInfo {
    StopReason reason = StopReason::Step;
    std::string text;                // the unsupported-instruction line; a watchpoint's old and new value
    std::vector<int> breakpointIds;  // the breakpoints or watchpoints that caused it
};

struct LaunchOptions {
    std::string objectFile;  // the program, loaded as S loads it; its .lst beside it gives names
    std::string start;       // a name or address as g takes it; empty: where END says it starts
    bool stopOnEntry = false;
    std::vector<std::string> input;  // lines for the program, given before any typed one
    bool writeLog = false;           // the run's log, as L before g writes it (with the .lim beside it)
    std::string logName;             // in place of the program's .log; empty: the program's own name
    uint64_t maxSteps = 0;           // ends the run as FERROX_MAX_STEPS does; 0: no limit
    std::string monitorImage;        // kernrom.obj to use; empty: looked for as ferrox looks for it
    std::vector<std::string> sharedFolders;  // where ferrox looks for the monitor after FERROX_ROM
    HistoryBound history;
};

struct DebugSession;
struct EndSession {
    void operator()(DebugSession* session) const noexcept;
};
using Session = std::unique_ptr<DebugSession, EndSession>;

// Starts the board, loads the program and runs it to its first instruction (stopped there with
// StopReason::Entry when asked, else running). Nothing when the board or the program cannot start;
// `error` then says why in one line.
Session launch(const LaunchOptions& options, std::string& error);

// The session's board, to read (and, through the setters below, change).
const Board& board(const DebugSession& session);
SessionState state(const DebugSession& session);
const StopInfo& lastStop(const DebugSession& session);
int exitStatus(const DebugSession& session);            // once Ended: as ferrox's (board/exit_status.h)
uint64_t instructionsRun(const DebugSession& session);  // the program's position in time
const ProgramListing& program(const DebugSession& session);

// Works towards the current goal for at most `budget` instructions; then the state says where it
// stands (Running: call again). A front end calls it in slices and looks for requests between them.
SessionState resume(DebugSession& session, uint64_t budget);

// Goals. Each sets the state to Running (or leaves a session that has Ended as it is).
void continueRun(DebugSession& session);
void stepIn(DebugSession& session);    // one instruction
void stepOver(DebugSession& session);  // a call runs to its return (the stack pointer back above it)
void stepOut(DebugSession& session);   // until the current subroutine has returned
void runTo(DebugSession& session, uint16_t address);
void pause(DebugSession& session);  // stops at once, between two instructions
void stepBack(DebugSession& session);
void reverseContinue(DebugSession& session);  // back to the previous breakpoint or watchpoint hit

// Breakpoints and watchpoints, each set replacing the previous set of its kind (as the protocol sends
// them). Ids are given by the engine. A breakpoint address that is not the start of an instruction of
// the program's listing is moved to the next one that is, or refused: `note` says which.
struct PlacedBreakpoint {
    bool placed = false;
    int id = 0;
    uint16_t address = 0;
    std::string note;
};
std::vector<PlacedBreakpoint> setBreakpoints(DebugSession& session, std::vector<Breakpoint> breakpoints);
std::vector<int> setWatchpoints(DebugSession& session, std::vector<Watchpoint> watchpoints);

// The calls now active, the innermost first; frame 0 is where the program stands.
std::vector<Frame> callStack(const DebugSession& session);

// Changes made while stopped. A change in the past (after stepping back) drops the history after it.
bool setRegister(DebugSession& session, std::string_view name, uint32_t value);  // A B D X Y U S PC DP CC
bool setFlag(DebugSession& session, char flag, bool value);                      // E F H I N Z V C
void writeMemory(DebugSession& session, uint16_t address, const std::vector<uint8_t>& bytes);

// A line typed for the program; it is read when the program asks for one.
void typeLine(DebugSession& session, std::string line);

// What the program printed since the last call (the board's console output while it runs).
std::string takeOutput(DebugSession& session);

// The log points' lines since the last call, each with its newline.
std::string takeLogMessages(DebugSession& session);

// How far back the history reaches now, and what it holds.
uint64_t oldestReachable(const DebugSession& session);
std::size_t historyBytes(const DebugSession& session);

// Whether `address` starts an instruction of the program as its listing shows it: a line whose bytes
// decode as one accepted instruction that fills them.
bool startsInstruction(const DebugSession& session, uint16_t address);

}  // namespace ferrox::debugger
