#include "grade/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace ferrox::grade {
namespace {

// The environment for the child, prepared before fork: after it only async-signal-safe calls are made.
std::vector<std::string> childEnvironment(const std::vector<std::string>& added) {
    std::vector<std::string> all;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& a : added) replaced = replaced || a.substr(0, a.find('=')) == name;
        if (!replaced) all.push_back(entry);
    }
    all.insert(all.end(), added.begin(), added.end());
    return all;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> p;
    for (std::string& t : texts) p.push_back(t.data());
    p.push_back(nullptr);
    return p;
}

std::string readKept(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text(kOutputKept, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    return text;
}

// Waits for the child: woken the moment it ends through a process descriptor (Linux's pidfd), else in
// short sleeps that grow, so that a runaway is not looked at more than a few hundred times a second.
bool waitWithin(pid_t pid, std::chrono::milliseconds limit, int& status) {
    const auto start = std::chrono::steady_clock::now();
#ifdef SYS_pidfd_open
    const int descriptor = int(::syscall(SYS_pidfd_open, pid, 0));
    if (descriptor >= 0) {
        pollfd ended{descriptor, POLLIN, 0};
        for (;;) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            const int wait = limit.count() > 0 ? int(std::max<long>(0, long((limit - spent).count()))) : -1;
            const int ready = ::poll(&ended, 1, wait);
            if (ready < 0 && errno == EINTR) continue;
            ::close(descriptor);
            if (ready == 0) return false;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return true;
        }
    }
#endif
    auto pause = std::chrono::microseconds(50);
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return true;
        if (done < 0 && errno != EINTR) return true;
        if (limit.count() > 0 && std::chrono::steady_clock::now() - start >= limit) return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(5000));
    }
}

}  // namespace

ChildResult runChild(const ChildRun& run) {
    ChildResult result;
    const std::filesystem::path folder = run.folder;
    // Input and output pass through files in the run's own folder: no pipe can fill up while nobody
    // reads it, and a runaway's output is cut when it is read back.
    const std::filesystem::path inFile = folder / ".input", outFile = folder / ".out",
                                errFile = folder / ".err";
    std::ofstream(inFile, std::ios::binary) << run.input;

    std::vector<std::string> argv = {run.program};
    argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
    std::vector<std::string> envp = childEnvironment(run.environment);
    std::vector<char*> argvPointers = pointers(argv), envPointers = pointers(envp);
    const std::string folderText = run.runIn.empty() ? folder.string() : run.runIn, in = inFile.string(),
                      out = outFile.string(), err = errFile.string();

    const pid_t pid = ::fork();
    if (pid < 0) {
        result.errors = std::string("cannot start a process: ") + std::strerror(errno);
        return result;
    }
    if (pid == 0) {
        const int inFd = ::open(in.c_str(), O_RDONLY);
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (inFd < 0 || outFd < 0 || errFd < 0 || ::chdir(folderText.c_str()) != 0) ::_exit(126);
        ::dup2(inFd, 0);
        ::dup2(outFd, 1);
        ::dup2(errFd, 2);
        ::execve(argvPointers[0], argvPointers.data(), envPointers.data());
        ::_exit(127);
    }
    int status = 0;
    if (!waitWithin(pid, run.timeLimit, status)) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.timedOut = true;
    }
    result.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127 && !result.timedOut &&
                       !std::filesystem::exists(run.program));
    if (!result.timedOut) {
        if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    }
    result.out = readKept(outFile);
    result.errors = result.started ? readKept(errFile) : "cannot run " + run.program;
    std::error_code ignored;
    for (const auto& f : {inFile, outFile, errFile}) std::filesystem::remove(f, ignored);
    return result;
}

bool errorsGoToTerminal() { return ::isatty(2) == 1; }

unsigned processorCount() {
    const unsigned n = std::thread::hardware_concurrency();
    return n ? n : 1;
}

}  // namespace ferrox::grade
