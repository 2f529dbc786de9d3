// ferrox: the 6809 board simulator. No arguments but --help and --version; the settings come from the
// environment, and the monitor image kernrom.obj from the current folder, the build's run folder or the
// installation.
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/share_folder.h"
#include "board/board.h"
#include "board/program_loading.h"
#include "board/program_options.h"
#include "board/terminal.h"

int main(int argc, char** argv) {
    ferrox::Settings settings;
    settings.sharedFolders = ferrox::sharedFileFolders();
    if (argc > 1)
        return ferrox::answerArguments({argv + 1, argv + argc}, settings.sharedFolders, std::cout, std::cerr);
    if (!ferrox::readSettings(std::getenv, settings, std::cerr)) return 2;
    ferrox::catchStopSignals();
    auto board =
        std::make_unique<ferrox::Board>(ferrox::Console{std::cin, std::cout, ferrox::inputIsTerminal()});
    board->settings = settings;
    const bool monitorFound = ferrox::locateMonitorImage(settings).has_value();
    const int status = ferrox::runBoard(*board);
    if (!monitorFound) {
        std::cout.flush();
        std::cerr << ferrox::monitorImageSearchLine(settings);
    }
    return status;
}
