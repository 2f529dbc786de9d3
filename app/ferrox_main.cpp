// ferrox: the 6809 board simulator. No arguments but --help and --version; the settings come from the
// environment, and the monitor image kernrom.obj from the current folder or the installation.
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/share_folder.h"
#include "board/board.h"
#include "board/program_options.h"
#include "board/terminal.h"

int main(int argc, char** argv) {
    ferrox::Settings settings;
    settings.shareFolder = ferrox::installedShareFolder();
    if (argc > 1)
        return ferrox::answerArguments({argv + 1, argv + argc}, settings.shareFolder, std::cout, std::cerr);
    if (!ferrox::readSettings(std::getenv, settings, std::cerr)) return 2;
    ferrox::catchStopSignals();
    auto board =
        std::make_unique<ferrox::Board>(ferrox::Console{std::cin, std::cout, ferrox::inputIsTerminal()});
    board->settings = settings;
    return ferrox::runBoard(*board);
}
