// The ferrox-asm program: its command line, the files it reads and the files it writes.
//   ferrox-asm [-o FILE.obj] [-l FILE.lst] [-c] [-I DIR]... [-D NAME[=VALUE]]... [--as9] [-W error | -w]
//              [--srec FILE] [--ihex FILE] [--bin FILE] [--lim NAME[,NAME...]]... SOURCE.asm
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "asm/assembler.h"

namespace ferrox::assembler {

struct CommandLine {
    std::string source;
    std::string objectFile;   // default: the source with .obj
    std::string listingFile;  // default: the source with .lst
    std::vector<std::string> includeDirectories;
    std::vector<Definition> definitions;  // a later -D of a name replaces an earlier one
    bool as9 = false;
    bool cycles = false;  // -c, --cycles: the listing shows each instruction's cycle count
    WarningMode warnings = WarningMode::Report;
    std::string srecordFile;  // the other formats: written only when named
    std::string intelHexFile;
    std::string binaryFile;
    // --lim: the addresses of the watch list, in the order given, each an expression of the operand
    // field ("TOTAL", "COUNTS+7"), evaluated with the program's symbols
    std::vector<std::string> watchExpressions;
    std::string watchListFile;  // the object file with .lim, when there are addresses
    bool help = false;
    bool version = false;
    std::string error;  // a malformed command line
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// Where INCLUDE files are looked for: an absolute name as it is; else beside the including file, then
// in each of `directories`, in order. The language server finds them the same way.
IncludeResolver fileResolver(const std::vector<std::string>& directories);

// Assembles as the program does: diagnostics to `errors`, the .obj and .lst (and the .lim of --lim)
// written only when there is no error. On an error, the files an earlier run left under those names are
// removed (ordinary files only), so that nobody loads an old program taking it for the new one; the
// last line says so. Returns the exit status.
int runAssembler(const CommandLine& command, std::ostream& output, std::ostream& errors);

}  // namespace ferrox::assembler
