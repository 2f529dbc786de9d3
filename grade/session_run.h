// One program through the real tools, in a folder of its own: assembled by ferrox-asm into prog.obj
// and prog.lst there, then run by ferrox on each session, with echo on and the step and time limits.
#pragma once

#include <string>

#include "grade/child_process.h"
#include "grade/grading_setup.h"

namespace ferrox::grade {

// The name {prog} stands for: every program is prog.obj in its own folder, so that the transcripts
// of different students differ only where their programs do.
constexpr const char* kProgramName = "prog";

struct Assembly {
    bool assembled = false;
    std::string messages;               // ferrox-asm's standard error, whole
    std::string firstError;             // the first error line, for the table
    std::vector<std::string> warnings;  // its warning lines
};

Assembly assembleProgram(const GradingSetup& setup, const std::string& source, const std::string& folder);

struct SessionRun {
    ChildResult process;
    std::string output;  // the console output, without the cells' dumps
    std::string cells;   // one line per cell, when cells are compared
    std::string log;     // the run's log file in `folder`, when traced
    std::string start;   // what {start} stood for
};

// Runs ferrox on one session in `folder`, where prog.obj is, with `start` for {start}. A traced run's
// log is renamed `logName`.
SessionRun runSession(const GradingSetup& setup, const SessionScript& session, const std::string& folder,
                      const std::string& logName, const std::string& start = "");

// The listing of the program assembled in `folder`.
std::string listingFile(const std::string& folder);

}  // namespace ferrox::grade
