// How ferrox ended, as its exit status: scripts and ferrox-grade tell a normal end from a runaway, a
// program left waiting for its input and a board that could not start, without reading the console.
#pragma once

namespace ferrox::exit_status {

constexpr int kEnded = 0;                // Q, or the end of input at the monitor's prompt
constexpr int kWrongArguments = 2;       // an unknown argument, or a setting that is not understood
constexpr int kStepLimit = 3;            // FERROX_MAX_STEPS ran out
constexpr int kInputEndedInProgram = 4;  // the input ended while a running program waited for a line
constexpr int kNoMonitorImage = 5;       // the monitor image could not be read

}  // namespace ferrox::exit_status
