#include "board/program_options.h"

#include "board/exit_status.h"

namespace ferrox {
namespace {

constexpr const char* kVersion = "ferrox 1.0";
constexpr const char* kUsage = "usage: ferrox [--echo | --dap | --help | --version]\n";

}  // namespace

std::string helpText(const std::vector<std::string>& sharedFolders) {
    std::string places;
    for (const std::string& folder : sharedFolders) places += "\n  " + folder;
    return std::string(kUsage) +
           "Simulates a Motorola 6809 single-board computer on this terminal. The board's monitor prompts\n"
           "with \"> \" for its commands (d, m, s, g); ferrox's own are S (load a .obj file), L (trace the\n"
           "next g into a .log file), C, R, Q and ? (help). Input may come from a file or a pipe:\n"
           "  ferrox < session.txt\n"
           "\n"
           "Options:\n"
           "  --echo     show each line read from a file or pipe, as a terminal shows it typed\n"
           "  --dap      be a debug adapter for an editor: the Debug Adapter Protocol on standard input\n"
           "             and output (the editor launches a program with its .asm or .obj)\n"
           "  --help     this text\n"
           "  --version  the version\n"
           "\n"
           "Environment (a count is digits with an optional K, M or G: times 1024, 1024^2, 1024^3):\n"
           "  FERROX_ROM        the monitor image to use when kernrom.obj is not in the current folder\n"
           "  FERROX_LOG_LIMIT  the largest trace log in bytes (default 100M; 0: no limit); at the limit "
           "the\n"
           "                    log ends after its last whole record and the program goes on untraced\n"
           "  FERROX_MAX_STEPS  end the run after this many instructions (unset or 0: no limit)\n"
           "  FERROX_ECHO       1: as --echo (unset or 0: lines read are not shown)\n"
           "\n"
           "The monitor image kernrom.obj is looked for in the current folder, then in the file named by\n"
           "FERROX_ROM" +
           (sharedFolders.empty() ? std::string(".\n")
                                  : ", then in these folders, in order:" + places + "\n") +
           "\n"
           "Exit status: 0 when the run ends at the prompt (Q, end of input, Ctrl-C); 2 for a wrong "
           "argument\n"
           "or variable; 3 when FERROX_MAX_STEPS stopped the run; 4 when the input ended while a program\n"
           "waited for a line; 5 when the monitor image could not be read.\n";
}

bool takeRunOptions(const std::vector<std::string>& arguments, Settings& settings) {
    for (const std::string& argument : arguments)
        if (argument != "--echo") return false;
    if (!arguments.empty()) settings.echo = true;
    return true;
}

int answerArguments(const std::vector<std::string>& arguments, const std::vector<std::string>& sharedFolders,
                    std::ostream& out, std::ostream& errors) {
    if (arguments.size() == 1 && arguments[0] == "--help") {
        out << helpText(sharedFolders);
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        out << kVersion << '\n';
        return 0;
    }
    errors << kUsage << "Try 'ferrox --help' for more.\n";
    return exit_status::kWrongArguments;
}

}  // namespace ferrox
