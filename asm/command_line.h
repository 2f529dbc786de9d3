// The ferrox-asm program: its command line, the files it reads and the files it writes.
//   ferrox-asm [-o FILE.obj] [-l FILE.lst] [-I DIR]... SOURCE.asm
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ferrox::assembler {

struct CommandLine {
    std::string source;
    std::string objectFile;   // default: the source with .obj
    std::string listingFile;  // default: the source with .lst
    std::vector<std::string> includeDirectories;
    bool help = false;
    bool version = false;
    std::string error;  // a malformed command line
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// Assembles as the program does: diagnostics to `errors`, the .obj and .lst written only when there is
// no error. Returns the exit status.
int runAssembler(const CommandLine& command, std::ostream& output, std::ostream& errors);

}  // namespace ferrox::assembler
