// ferrox-asm: the 6809 cross-assembler that writes the object programs and listings ferrox reads.
#include <iostream>
#include <string>
#include <vector>

#include "asm/command_line.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return ferrox::assembler::runAssembler(ferrox::assembler::parseCommandLine(arguments), std::cout,
                                           std::cerr);
}
