// ferrox: the 6809 board simulator. No arguments but --echo, --help and --version; the settings come from the
// environment, and the monitor image kernrom.obj from the current folder, the build's run folder or the
// installation.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/share_folder.h"
#include "board/board.h"
#include "board/exit_status.h"
#include "board/program_loading.h"
#include "board/program_options.h"
#include "board/terminal.h"

int main(int argc, char** argv) {
    ferrox::Settings settings;
    settings.sharedFolders = ferrox::sharedFileFolders();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    ferrox::Settings asked;
    if (!ferrox::takeRunOptions(arguments, asked))
        return ferrox::answerArguments(arguments, settings.sharedFolders, std::cout, std::cerr);
    if (!ferrox::readSettings(std::getenv, settings, std::cerr)) return ferrox::exit_status::kWrongArguments;
    settings.echo = settings.echo || asked.echo;  // --echo whatever FERROX_ECHO says
    ferrox::catchStopSignals();
    const bool keyboard = ferrox::inputIsTerminal();
    auto board = std::make_unique<ferrox::Board>(ferrox::Console{std::cin, std::cout, keyboard});
    board->console.echo = settings.echo && !keyboard;  // a terminal shows what is typed itself
    board->settings = settings;
    const bool monitorFound = ferrox::locateMonitorImage(settings).has_value();
    const int status = ferrox::runBoard(*board);
    if (!monitorFound) {
        std::cout.flush();
        std::cerr << ferrox::monitorImageSearchLine(settings);
    }
    return status;
}
