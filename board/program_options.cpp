#include "board/program_options.h"

namespace ferrox {
namespace {

constexpr const char* kVersion = "ferrox 1.0";
constexpr const char* kUsage = "usage: ferrox [--help | --version]\n";

}  // namespace

std::string helpText(const std::string& shareFolder) {
    return std::string(kUsage) +
           "Simulates a 6809 single-board computer on this terminal. The board's monitor prompts with\n"
           "\"> \" for its commands (d, m, s, g); ferrox's own commands are S (load a .obj file), L (trace\n"
           "the next g into a .log file), C, R, Q and ? (help). Input may come from a file or a pipe:\n"
           "  ferrox < session.txt\n"
           "\n"
           "Environment:\n"
           "  FERROX_ROM        the monitor image to use when there is no kernrom.obj in the current folder\n"
           "  FERROX_LOG_LIMIT  the largest trace log, in bytes, with an optional K, M or G (default 1G;\n"
           "                    0: no limit); at the limit the log ends and the program goes on untraced\n"
           "  FERROX_MAX_STEPS  end the run after this many instructions, as Q does (K, M or G allowed;\n"
           "                    unset or 0: no limit)\n"
           "\n"
           "The monitor image kernrom.obj is looked for in the current folder, then in the file named by\n"
           "FERROX_ROM, then in " +
           shareFolder +
           ".\n"
           "\n"
           "Exit status: 0, also when the monitor image cannot be found; 2 for a wrong argument or a\n"
           "variable that is not a count.\n";
}

int answerArguments(const std::vector<std::string>& arguments, const std::string& shareFolder,
                    std::ostream& out, std::ostream& errors) {
    if (arguments.size() == 1 && arguments[0] == "--help") {
        out << helpText(shareFolder);
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        out << kVersion << '\n';
        return 0;
    }
    errors << kUsage << "Try 'ferrox --help' for more.\n";
    return 2;
}

}  // namespace ferrox
