// ferrox: the 6809 board simulator. No arguments, no settings; the monitor image kernrom.obj is read
// from the current folder.
#include <iostream>
#include <memory>

#include "board/board.h"
#include "board/terminal.h"

int main() {
    ferrox::catchStopSignals();
    auto board =
        std::make_unique<ferrox::Board>(ferrox::Console{std::cin, std::cout, ferrox::inputIsTerminal()});
    return ferrox::runBoard(*board);
}
