// ferrox-trace: a page to look at an execution log, a diff of two logs, and statistics.
#include <iostream>
#include <string>
#include <vector>

#include "tracetool/command_line.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return ferrox::trace::runTraceCommand(arguments, std::cout, std::cerr);
}
