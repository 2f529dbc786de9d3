// A launch request's arguments made into the engine's launch options. The names are the contract with
// the editors' launch configurations:
//   program       an .asm (assembled by ferrox-asm with its listing, into the .obj and .lst beside it)
//                 or an .obj with its .lst beside it
//   start         a name or address (default: where END says the program starts)
//   stopOnEntry   stop at the program's first instruction
//   input         a file of lines for the program, read before any line typed in the debug console
//   log           true (the program's .log) or a file name: the run's log as L and g write it
//   maxSteps      end the run after this many instructions, as FERROX_MAX_STEPS does
//   monitorImage  the kernrom.obj to use
//   historyBytes  the bound of the history that stepping back replays from
//   cwd           the folder relative paths are taken from
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "debugger/debug_engine.h"

namespace ferrox::debugadapter {

struct PreparedLaunch {
    debugger::LaunchOptions options;
    std::string sourcePath;    // the program's source as the editor opens it (absolute)
    std::string sourceFolder;  // where the listing's other files (INCLUDEs) are looked for
};

// False with `error` (one line, and the assembler's messages after it) when the arguments are wrong
// or the program does not assemble. `assembler` is the ferrox-asm to run (a path, or a name looked
// for on PATH).
bool prepareLaunch(const nlohmann::json& arguments, const std::string& assembler,
                   const std::vector<std::string>& sharedFolders, PreparedLaunch& launch, std::string& error);

// Runs `program` with `arguments`, its standard output and errors collected into `output` (never onto
// the adapter's own standard output, which is the protocol's). The exit status, or -1 when it could not
// be started.
int runCollecting(const std::string& program, const std::vector<std::string>& arguments, std::string& output);

}  // namespace ferrox::debugadapter
