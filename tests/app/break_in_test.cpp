// Break-in from a keyboard: ferrox runs on a pseudo-terminal, a program loops forever, and a typed
// line either resets the board (it holds an R) or is just consumed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "session.h"

namespace ferrox {
namespace {

using testing::SessionFixture;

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

const std::string kBanner = "ferrox 6809 monitor";

TEST_F(SessionFixture, BreakInLineWithRResetsTheBoard) {
    writeFile("loop.obj", "@1000 20fe0000000000000000000000000000\n");  // BRA *
    Terminal t;
    ASSERT_TRUE(t.start(folder));
    ASSERT_TRUE(t.waitFor("> "));
    t.type("S loop.obj\n");
    ASSERT_TRUE(t.waitFor("> ", 2));
    t.type("g 1000\n");
    // A line without R is consumed and the program keeps running: no new prompt appears.
    t.type("abc\n");
    EXPECT_FALSE(t.waitFor("> ", 3, 300)) << t.seen;
    t.type("xRy\n");
    ASSERT_TRUE(t.waitFor(kBanner, 2)) << t.seen;
    ASSERT_TRUE(t.waitFor("> ", 3)) << t.seen;
    // The monitor works again after the reset. (Each line waits for its prompt: a line typed while
    // the board is busy would be taken as a break-in.)
    t.type("m 2000 55\n");
    ASSERT_TRUE(t.waitFor("> ", 4)) << t.seen;
    t.type("d 2000\n");
    EXPECT_TRUE(t.waitFor("2000: 55 00")) << t.seen;
    ASSERT_TRUE(t.waitFor("> ", 5)) << t.seen;
    t.type("Q\n");
    EXPECT_EQ(t.finish(), 0);
}

// A stop signal during a logged run: ferrox ends with status 0 and the log holds whole records only.
void stopDuringLoggedRun(const std::filesystem::path& folder, int signal) {
    Terminal t;
    ASSERT_TRUE(t.start(folder));
    ASSERT_TRUE(t.waitFor("> "));
    t.type("S loop.obj\nL\ng 1000\n");
    ASSERT_TRUE(t.waitFor("Generating loop.log"));
    ::usleep(100 * 1000);
    ::kill(t.child, signal);
    EXPECT_EQ(t.finish(), 0);
    std::ifstream in(folder / "loop.log", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    ASSERT_GT(log.size(), 100u);
    const std::string recordEnd = "  mem[0f09]=00\n\n";
    EXPECT_EQ(log.substr(log.size() - recordEnd.size()), recordEnd);
}

TEST_F(SessionFixture, StopSignalsCloseTheLog) {
    writeFile("loop.obj", "@1000 20fe0000000000000000000000000000\n");
    writeFile("loop.lst", "    1        1000 20 fe     LOOP BRA LOOP\n");
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        stopDuringLoggedRun(folder, signal);
    }
}

}  // namespace
}  // namespace ferrox
