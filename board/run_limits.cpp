#include "board/run_limits.h"

#include "core/hex_text.h"

namespace ferrox {
namespace {

// The notices stand on a line of their own, also when a program has printed half a line.
std::ostream& freshLine(Board& board) {
    if (board.bridge.outputMidLine) board.console.out << '\n';
    board.bridge.outputMidLine = false;
    return board.console.out;
}

}  // namespace

void reportLogLimit(Board& board) {
    freshLine(board) << "Logging stopped: " << board.trace.log.name
                     << " reached its size limit (FERROX_LOG_LIMIT=" << board.settings.logLimitText
                     << "; to raise it, start ferrox with FERROX_LOG_LIMIT=1G, or 0 for no limit).\n";
}

void reportStepLimit(Board& board) {
    const uint64_t steps = board.settings.maxSteps;
    // Where it stopped, for a grader that names the runaway's source line.
    freshLine(board) << "Stopped after " << steps << (steps == 1 ? " instruction" : " instructions")
                     << " (FERROX_MAX_STEPS), at " << hex::text(board.machine.cpu.PC, 4) << ".\n";
}

void reportInputEndedInProgram(Board& board) {
    freshLine(board) << "Input ended while the program waited for a line.\n";
}

}  // namespace ferrox
