// ferrox's command line. The board itself takes one option, --echo; --help and --version answer and end;
// --dap (app/ferrox_main.cpp) runs the debug adapter in place of the board.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "board/settings.h"

namespace ferrox {

// The usage, what ferrox does, its environment and where it looks for the monitor (`sharedFolders`
// being the folders after FERROX_ROM that exist for this program, in order).
std::string helpText(const std::vector<std::string>& sharedFolders);

// True when the arguments are all options for the run (--echo), which are then applied to `settings`;
// false for anything else, which answerArguments answers.
bool takeRunOptions(const std::vector<std::string>& arguments, Settings& settings);

// Answers a non-empty command line: --help (to `out`, exit status 0), --version (likewise), anything
// else the usage on `errors` with exit status 2. Returns the exit status.
int answerArguments(const std::vector<std::string>& arguments, const std::vector<std::string>& sharedFolders,
                    std::ostream& out, std::ostream& errors);

}  // namespace ferrox
