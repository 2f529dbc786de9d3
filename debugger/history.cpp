/*
 * Saves and restores whole-board snapshots for stepping back. takeSnapshot copies memory, the CPU,
 * the console bridge, the shell, run flags, known code, the input position and the call stack into
 * a Snapshot at the back of a deque. It then trims from the front by an estimated byte size.
 * restoreSnapshot writes the same fields back, the CPU only through copyRegisters. The lookups
 * search from the back, so they assume times grow from front to back, as appending in time order
 * gives.
 */
#include "debugger/history.h"

namespace ferrox::debugger {
namespace {

// Every register and flag, and what the last instruction left for the board (its EA, its description,
// where it started). The memory it refers to is not the snapshot's business.
void copyRegisters(Cpu& to, const Cpu& from) {
    // A Cpu member not listed here keeps the live board's value across a restore. A register added
    // to Cpu must be added here too, or stepping back will not restore it.
    to.A = from.A, to.B = from.B, to.DP = from.DP;
    to.X = from.X, to.Y = from.Y, to.U = from.U, to.S = from.S, to.PC = from.PC;
    to.E = from.E, to.F = from.F, to.H = from.H, to.I = from.I;
    to.N = from.N, to.Z = from.Z, to.V = from.V, to.C = from.C;
    to.EA = from.EA;
    to.description = from.description;
    to.lastInstruction = from.lastInstruction;
}

}  // namespace

std::size_t snapshotBytes(const Snapshot& snapshot) {
    // An estimate: the fixed size plus the capacity of the frames vector and the two bridge
    // strings, with each shell token counted at a flat 32 bytes. Anything else a member allocates
    // is not counted.
    return sizeof(Snapshot) + snapshot.calls.frames.capacity() * sizeof(Frame) +
           snapshot.shell.tokens.size() * 32 + snapshot.bridge.outputLine.capacity() +
           snapshot.bridge.heldOutput.capacity();
}

std::size_t historyBytes(const History& history) {
    std::size_t bytes = 0;
    for (const Snapshot& s : history.snapshots) bytes += snapshotBytes(s);
    return bytes;
}

void takeSnapshot(History& history, const Board& board, const SessionInput& input, const CallStack& calls,
                  uint64_t time) {
    history.snapshots.push_back(Snapshot{.time = time,
                                         .memory = board.machine.memory,
                                         .registers = board.machine.cpu,
                                         .bridge = board.bridge,
                                         .shell = board.shell,
                                         .stopped = board.run.stopped,
                                         .exitStatus = board.run.exitStatus,
                                         .untilPoll = board.run.untilPoll,
                                         .code = board.code,
                                         .loggingPrepared = board.trace.loggingPrepared,
                                         .unsupportedInRun = board.unsupportedLines.inRun,
                                         .unsupportedHidden = board.unsupportedLines.hidden,
                                         .inputLine = input.line,
                                         .inputOffset = input.offset,
                                         .inputStarves = input.starves,
                                         .inputStarved = input.starved,
                                         .calls = calls});
    // For example, with snapshots estimated at 20 MiB each and the default 64 MiB bound, the
    // fourth take reaches 80 MiB and drops the oldest, leaving 60 MiB.
    std::size_t bytes = historyBytes(history);
    while (history.snapshots.size() > 1 && bytes > history.bound.maxBytes) {
        bytes -= snapshotBytes(history.snapshots.front());
        history.snapshots.pop_front();
    }
}

void restoreSnapshot(const Snapshot& s, Board& board, SessionInput& input, CallStack& calls) {
    board.machine.memory = s.memory;
    copyRegisters(board.machine.cpu, s.registers);
    board.bridge = s.bridge;
    board.shell = s.shell;
    board.run.stopped = s.stopped;
    board.run.exitStatus = s.exitStatus;
    board.run.untilPoll = s.untilPoll;
    board.code = s.code;
    board.trace.loggingPrepared = s.loggingPrepared;
    board.unsupportedLines.inRun = s.unsupportedInRun;
    board.unsupportedLines.hidden = s.unsupportedHidden;
    // Restoring the input position makes replayed reads get the same text at the same points.
    input.line = s.inputLine;
    input.offset = s.inputOffset;
    input.starves = s.inputStarves;
    input.starved = s.inputStarved;
    calls = s.calls;
}

const Snapshot* snapshotAtOrBefore(const History& history, uint64_t time) {
    // For snapshot times 0, 100 and 200, asking for 150 gives the one at 100. If the oldest kept
    // snapshot is at 50, asking for 10 gives null.
    for (auto it = history.snapshots.rbegin(); it != history.snapshots.rend(); ++it)
        if (it->time <= time) return &*it;
    return nullptr;
}

void dropAfter(History& history, uint64_t time) {
    while (!history.snapshots.empty() && history.snapshots.back().time > time) history.snapshots.pop_back();
}

}  // namespace ferrox::debugger
