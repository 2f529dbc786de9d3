// ferrox-asm: the 6809 cross-assembler that writes the object programs and listings ferrox reads.
#include <iostream>
#include <string>
#include <vector>

#include "app/share_folder.h"
#include "asm/command_line.h"
#include "langserver/stdio_loop.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // --lsp: the language server on standard input and output, finding INCLUDE files as below.
    if (arguments.size() == 1 && arguments[0] == "--lsp")
        return ferrox::langserver::runStdioServer(0, 1, ferrox::sharedFileFolders());
    ferrox::assembler::CommandLine command = ferrox::assembler::parseCommandLine(arguments);
    // Searched last, after every -I: INCLUDE "board.inc" works from any folder with the build's own
    // ferrox-asm (its run folder) and once ferrox is installed (share/ferrox).
    for (const std::string& folder : ferrox::sharedFileFolders())
        command.includeDirectories.push_back(folder);
    return ferrox::assembler::runAssembler(command, std::cout, std::cerr);
}
