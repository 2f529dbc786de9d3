// The limits a run can reach, for those who run many programs unattended: the size of the execution
// log (FERROX_LOG_LIMIT), the number of instructions (FERROX_MAX_STEPS) and the end of the input a
// program waits for.
#pragma once

#include "board/board.h"

namespace ferrox {

// The log has just been closed at its size limit: one console line; the program goes on untraced.
void reportLogLimit(Board& board);

// The run has executed FERROX_MAX_STEPS instructions: one console line, with the PC it stopped at; the
// run then ends as Q does.
void reportStepLimit(Board& board);

// The input has ended while a running program waited for its line: one console line; the run ends.
void reportInputEndedInProgram(Board& board);

}  // namespace ferrox
