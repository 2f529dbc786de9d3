#include "board/program_options.h"

namespace ferrox {
namespace {

constexpr const char* kVersion = "ferrox 1.0";
constexpr const char* kUsage = "usage: ferrox [--help | --version]\n";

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
           "  --help     this text\n"
           "  --version  the version\n"
           "\n"
           "Environment (a count is digits with an optional K, M or G: times 1024, 1024^2, 1024^3):\n"
           "  FERROX_ROM        the monitor image to use when kernrom.obj is not in the current folder\n"
           "  FERROX_LOG_LIMIT  the largest trace log in bytes (default 1G; 0: no limit); at the limit the\n"
           "                    log ends after its last whole record and the program goes on untraced\n"
           "  FERROX_MAX_STEPS  end the run after this many instructions, as Q does (unset or 0: no limit)\n"
           "\n"
           "The monitor image kernrom.obj is looked for in the current folder, then in the file named by\n"
           "FERROX_ROM" +
           (sharedFolders.empty() ? std::string(".\n")
                                  : ", then in these folders, in order:" + places + "\n") +
           "\n"
           "Exit status: 0 when the run ends (Q, end of input, FERROX_MAX_STEPS, a missing monitor image);\n"
           "2 for a wrong argument or a variable that is not a count.\n";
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
    return 2;
}

}  // namespace ferrox
