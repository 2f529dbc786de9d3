// Stepping backwards: snapshots of the whole board taken every so many instructions, and replay from
// the nearest one. The board is deterministic and the program's input is replayed as it was read, so
// a replay arrives at exactly the state the run had. The history is bounded in memory; the oldest
// snapshot is dropped first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "board/board.h"
#include "debugger/call_stack.h"
#include "debugger/session_console.h"

namespace ferrox::debugger {

struct HistoryBound {
    std::size_t maxBytes = 64u << 20;      // what the snapshots may take together
    uint64_t snapshotInterval = 1u << 22;  // instructions between two snapshots, the most a step back replays
};

// Everything of a board that a run changes, and the debugger's own view of it, at one instant.
struct Snapshot {
    uint64_t time = 0;  // instructions run since the program's first
    Memory memory;
    Cpu registers;  // its memory reference is the live board's: only the registers are taken from it
    ConsoleBridge bridge;
    Shell shell;
    bool stopped = false;
    int exitStatus = 0;
    uint32_t untilPoll = 1;
    KnownCode code;
    bool loggingPrepared = false;
    int unsupportedInRun = 0;
    uint64_t unsupportedHidden = 0;
    std::size_t inputLine = 0, inputOffset = 0;
    uint64_t inputStarves = 0;
    bool inputStarved = false;
    CallStack calls;
};

struct History {
    HistoryBound bound;
    std::deque<Snapshot> snapshots;  // oldest first
};

std::size_t snapshotBytes(const Snapshot& snapshot);
std::size_t historyBytes(const History& history);

// Takes one, then drops the oldest while the bound is exceeded (the newest always stays).
void takeSnapshot(History& history, const Board& board, const SessionInput& input, const CallStack& calls,
                  uint64_t time);

// Puts the board back as the snapshot has it.
void restoreSnapshot(const Snapshot& snapshot, Board& board, SessionInput& input, CallStack& calls);

// The newest snapshot at or before `time`; null when the history does not reach that far back.
const Snapshot* snapshotAtOrBefore(const History& history, uint64_t time);

// A change of the past: the snapshots after `time` no longer describe what will happen.
void dropAfter(History& history, uint64_t time);

}  // namespace ferrox::debugger
