// ferrox: the 6809 board simulator. No arguments but --echo, --dap, --help and --version; the settings come
// from the environment, and the monitor image kernrom.obj from the current folder, the build's run folder
// or the installation. ferrox --dap is the debug adapter for editors, on standard input and output.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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
#include "debugadapter/stdio_loop.h"

int main(int argc, char** argv) {
    ferrox::Settings settings;
    settings.sharedFolders = ferrox::sharedFileFolders();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments == std::vector<std::string>{"--dap"}) {
        ferrox::debugadapter::AdapterSetup setup;
        setup.sharedFolders = settings.sharedFolders;
        // The ferrox-asm beside this ferrox (the build's or the installation's), else the one on PATH.
        const std::filesystem::path assembler = ferrox::programFolder() / "ferrox-asm";
        std::error_code ec;
        if (std::filesystem::is_regular_file(assembler, ec)) setup.assembler = assembler.string();
        // The protocol gets standard output to itself: anything else written there (a line of the board's
        // that should have gone to the session) goes to standard error instead, never into a message.
        const int protocol = ::dup(1);
        if (protocol < 0 || ::dup2(2, 1) < 0) return 1;
        return ferrox::debugadapter::runStdioAdapter(0, protocol, std::move(setup));
    }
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
