// ferrox on a pseudo-terminal, as a keyboard user runs it: what is typed while a program runs is a
// break-in, not a line for the monitor.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace ferrox::testing {

struct Terminal {
    int master = -1;
    pid_t child = -1;
    std::string seen;

    // Starts ferrox in `folder` with a pseudo-terminal as its console.
    bool start(const std::filesystem::path& folder) {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return false;
        const std::string slave = ::ptsname(master);
        child = ::fork();
        if (child == 0) {
            ::setsid();
            const int fd = ::open(slave.c_str(), O_RDWR);
            ::dup2(fd, 0);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            if (::chdir(folder.c_str()) != 0) ::_exit(127);
            ::execl(FERROX_BINARY, "ferrox", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return child > 0;
    }

    // Reads what ferrox prints until `text` has appeared `times` times in all output so far.
    bool waitFor(const std::string& text, int times = 1, int milliseconds = 5000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            int count = 0;
            for (std::size_t at = seen.find(text); at != std::string::npos; at = seen.find(text, at + 1))
                ++count;
            if (count >= times) return true;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) return false;
            seen.append(buffer, std::size_t(n));
        }
    }

    void type(const std::string& text) {
        EXPECT_EQ(::write(master, text.data(), text.size()), ssize_t(text.size()));
    }

    // Waits up to five seconds for ferrox to end, reading what it still prints; its exit status.
    int finish() {
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        int status = 0;
        for (int i = 0; i < 1000; ++i) {
            if (::waitpid(child, &status, WNOHANG) == child)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            char buffer[4096];
            while (::read(master, buffer, sizeof buffer) > 0) {
            }
            ::usleep(5000);
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return -1;
    }

    ~Terminal() {
        if (master >= 0) ::close(master);
    }
};

}  // namespace ferrox::testing
