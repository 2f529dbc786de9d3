/*
 * Turns a launch request's JSON arguments into a PreparedLaunch. It checks the numeric limits and
 * resolves the program against cwd. An .obj must have its .lst beside it; a file with any other
 * extension is handed to the assembler, which writes the .obj and .lst beside it. The start,
 * stopOnEntry, input lines, log and monitor image are then filled in. runCollecting spawns the
 * assembler with its output captured in a temporary file, so nothing it prints reaches the
 * adapter's standard output.
 */
#include "debugadapter/program_launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// posix_spawnp is given this environment, so the child inherits the adapter's.
extern char** environ;

namespace ferrox::debugadapter {
namespace {

namespace fs = std::filesystem;

// A relative path is joined onto cwd when one is given. With no cwd, it stays relative to the
// process's current folder.
fs::path resolved(const std::string& path, const fs::path& cwd) {
    const fs::path p(path);
    return p.is_absolute() || cwd.empty() ? p : cwd / p;
}

// Appends to `lines` and keeps what was there. It returns false only when the file cannot be
// opened.
bool readLines(const fs::path& file, std::vector<std::string>& lines) {
    std::ifstream in(file);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // a CR LF line reads as an LF one
        lines.push_back(line);
    }
    return true;
}

}  // namespace

int runCollecting(const std::string& program, const std::vector<std::string>& arguments,
                  std::string& output) {
    char name[] = "/tmp/ferrox-dap-XXXXXX";
    // The file is unlinked at once. It stays usable through `collected` and disappears when that
    // descriptor is closed.
    const int collected = ::mkstemp(name);
    if (collected < 0) return -1;
    ::unlink(name);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard input is /dev/null, and its standard output and errors both go into the
    // one file, interleaved as written.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, collected, 1);
    posix_spawn_file_actions_adddup2(&actions, collected, 2);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = -1;
    if (spawned == 0) {
        int wait = 0;
        // Retries waitpid when a signal interrupts it, so the status is that of the finished
        // child.
        while (::waitpid(child, &wait, 0) < 0 && errno == EINTR) {
        }
        // The status is the exit code, or 128 plus the signal number when a signal ended the
        // child. Example: a child killed by signal 9 gives 137.
        status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + (WIFSIGNALED(wait) ? WTERMSIG(wait) : 0);
    }
    output.clear();
    ::lseek(collected, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = ::read(collected, buffer, sizeof buffer)) > 0;)
        output.append(buffer, std::size_t(n));
    ::close(collected);
    return spawned == 0 ? status : -1;
}

// `launch` is reset before anything is filled in. Every failure sets `error` and returns false,
// possibly leaving `launch` partly filled.
bool prepareLaunch(const nlohmann::json& arguments, const std::string& assembler,
                   const std::vector<std::string>& sharedFolders, PreparedLaunch& launch,
                   std::string& error) {
    using nlohmann::json;
    if (!arguments.is_object()) {
        error = "launch needs its arguments";
        return false;
    }
    const auto text = [&](const char* key) -> std::string {
        const auto it = arguments.find(key);
        return it != arguments.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // An absent or null key keeps the default. A negative or non-integer value fails. Example:
    // maxSteps -5 fails, while 0 is accepted.
    const auto count = [&](const char* key, uint64_t& value) {
        const auto it = arguments.find(key);
        if (it == arguments.end() || it->is_null()) return true;
        if (!it->is_number_unsigned() && !(it->is_number_integer() && it->get<int64_t>() >= 0)) {
            error = std::string("launch: ") + key + " must be a whole number of 0 or more";
            return false;
        }
        value = it->get<uint64_t>();
        return true;
    };
    launch = PreparedLaunch{};
    debugger::LaunchOptions& options = launch.options;
    options.sharedFolders = sharedFolders;
    if (!count("maxSteps", options.maxSteps)) return false;
    uint64_t historyBytes = 0;
    if (!count("historyBytes", historyBytes)) return false;
    // A historyBytes of 0 keeps the default bound on history.
    if (historyBytes > 0) options.history.maxBytes = std::size_t(historyBytes);
    const fs::path cwd = text("cwd");
    const std::string program = text("program");
    if (program.empty()) {
        error = "launch: program (an .asm or .obj file) is missing";
        return false;
    }
    // The path is made absolute and normalised, so the .obj, .lst and source paths derived from it
    // are absolute too.
    const fs::path programPath = fs::absolute(resolved(program, cwd)).lexically_normal();
    std::error_code ec;
    if (!fs::is_regular_file(programPath, ec)) {
        error = "launch: cannot read " + programPath.string();
        return false;
    }
    fs::path object = programPath;
    object.replace_extension(".obj");
    fs::path listing = programPath;
    listing.replace_extension(".lst");
    // For an .obj, the .asm beside it is optional, and sourcePath stays empty without it. The
    // listing is required.
    if (programPath.extension() == ".obj") {
        fs::path source = programPath;
        source.replace_extension(".asm");
        if (fs::is_regular_file(source, ec)) launch.sourcePath = source.string();
        if (!fs::is_regular_file(listing, ec)) {
            error = "launch: " + listing.string() + " is missing (the listing gives the names and lines)";
            return false;
        }
    } else {
        std::string messages;
        // The assembler runs as: assembler -o X.obj -l X.lst program. A negative status means it
        // could not be started; a positive one means assembly failed.
        const int status = runCollecting(
            assembler, {"-o", object.string(), "-l", listing.string(), programPath.string()}, messages);
        if (status != 0) {
            error = status < 0 ? "launch: cannot run " + assembler + " to assemble " + programPath.string()
                               : "launch: " + programPath.filename().string() + " does not assemble";
            if (!messages.empty()) error += "\n" + messages;
            return false;
        }
        launch.sourcePath = programPath.string();
    }
    launch.sourceFolder = programPath.parent_path().string();
    options.objectFile = object.string();
    options.start = text("start");
    // A whole-number start overrides the text form and is written as uppercase hex of its low 16
    // bits. Example: 4096 becomes "1000", and so does 69632. A start that is neither a string nor
    // an unsigned number leaves start empty.
    if (const auto it = arguments.find("start"); it != arguments.end() && it->is_number_unsigned()) {
        char address[8];
        std::snprintf(address, sizeof address, "%X", unsigned(it->get<uint64_t>() & 0xFFFF));
        options.start = address;
    }
    if (const auto it = arguments.find("stopOnEntry"); it != arguments.end() && it->is_boolean())
        options.stopOnEntry = it->get<bool>();
    if (const std::string input = text("input"); !input.empty()) {
        if (!readLines(resolved(input, cwd), options.input)) {
            error = "launch: cannot read the input file " + resolved(input, cwd).string();
            return false;
        }
    }
    // A boolean turns the default log on or off. A non-empty string turns it on and names the
    // file. Any other value leaves the log option untouched.
    if (const auto it = arguments.find("log"); it != arguments.end()) {
        if (it->is_boolean()) {
            options.writeLog = it->get<bool>();
        } else if (it->is_string() && !it->get<std::string>().empty()) {
            options.writeLog = true;
            options.logName = resolved(it->get<std::string>(), cwd).string();
        }
    }
    if (const std::string image = text("monitorImage"); !image.empty())
        options.monitorImage = resolved(image, cwd).string();
    return true;
}

}  // namespace ferrox::debugadapter
