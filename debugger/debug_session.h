// What a debug session holds, shared by the engine's interface (debug_engine.cpp) and its run
// (run_forward.cpp). Front ends see only debug_engine.h.
#pragma once

#include <bitset>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "debugger/debug_engine.h"

namespace ferrox::debugger {

enum class GoalKind : uint8_t { None, Continue, StepIn, StepOver, StepOut, RunTo };

struct Goal {
    GoalKind kind = GoalKind::None;
    uint16_t address = 0;     // RunTo
    uint16_t stackAbove = 0;  // StepOver, StepOut: done once S is above this
    int depth = 0;            // StepOver, StepOut: calls not yet returned from
    uint64_t from = 0;        // the time the goal was set
};

// How a run forward goes: live (the user's run: breakpoints, watchpoints, goals), a replay (to a
// known instant, stopping at nothing), or a search backwards (a replay that notes every hit).
enum class Mode : uint8_t { Live, Replay, Search };

struct DebugSession {
    SessionInput input;
    SessionOutput output;
    std::istream in{&input};
    std::ostream out{&output};
    std::unique_ptr<Board> board;
    LaunchOptions options;

    SessionState state = SessionState::Stopped;
    StopInfo stop;
    Goal goal;
    int exitStatus = 0;
    uint16_t start = 0;

    uint64_t time = 0;                // instructions run since the program's first
    uint64_t frontier = 0;            // the furthest time reached: below it, the output was shown already
    uint64_t checkedAt = UINT64_MAX;  // the time the breakpoint at PC was last looked at
    CallStack calls;
    History history;
    ExecutionLog parkedLog;  // the log, set aside while the run is below the frontier

    std::vector<Breakpoint> breakpoints;
    std::bitset<0x10000> breakAt;
    std::vector<Watchpoint> watchpoints;
    std::vector<uint16_t> watchedBefore;  // each watched cell's value before the instruction
    int nextId = 1;
    std::string logMessages;

    // The marks of the run loop, as last made: calls and unsupported codes in the known code.
    std::bitset<0x10000> callAt, unsupportedAt;
    uint32_t codeMarksFor = UINT32_MAX;
    bool codeMarksMade = false;
    // What the marks handed to the run loop were made from.
    Mode marksMode = Mode::Live;
    // Counts each change of what the marks are made from (breakpoints, the code marks).
    uint32_t markSourceChanges = 0, marksMadeFrom = 0;
    int32_t marksTarget = -1;

    // Search: the last hit found, before `searchUntil`.
    uint64_t searchUntil = 0;
    std::optional<uint64_t> lastHit;
    StopInfo lastHitStop;

    std::vector<uint16_t> instructionStarts;  // sorted
};

inline Cpu& cpuOf(DebugSession& s) { return s.board->machine.cpu; }

// The run, forward and back (run_forward.cpp).
DecodedInstruction peek(const Cpu& cpu, uint16_t at);
bool isCall(const DecodedInstruction& d);
void stopWith(DebugSession& s, StopReason reason, std::string text = {}, std::vector<int> ids = {});
void settleFrontier(DebugSession& s);
// Runs forward until `until` (the time), a stop, the end, or a wait for input. False when it stopped
// before `until` for one of those.
bool runForward(DebugSession& s, uint64_t until, Mode mode);
// Puts the board where the run stood at `time`, which the history must reach.
void travelTo(DebugSession& s, uint64_t time);
// Back to the previous breakpoint or watchpoint hit, or to the beginning of the history.
void searchBackwards(DebugSession& s);

}  // namespace ferrox::debugger
