// Whole sessions of the real program fed what students feed it: NUL bytes, a 1 MB line, other systems'
// line ends, files that are no proper files, and a console output that goes away during a logged run.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "session.h"

namespace ferrox {
namespace {

using namespace std::string_literals;
using testing::SessionFixture;

const std::string kPrompt = "> ";

TEST_F(SessionFixture, HostileSessionsEndCleanly) {
    writeFile("hello.obj",
              "@1000 8e100fbdff068621bdff00bdff0f39684e\n@1010 656c6c6f000000000000000000000000ef\n");
    std::filesystem::create_directories(folder / "folder.obj");
    ASSERT_EQ(::mkfifo((folder / "pipe.obj").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string input;
        std::string expect;  // a part of the console output
    };
    const Case kCases[] = {
        {"a NUL byte inside a command line", "m 1000 41\0 42\nd 1000\nQ\n"s, "1000: 41 "},
        {"a 1 MB line, then a command", std::string(1 << 20, 'x') + "\nd 1000\nQ\n", "1000: 00 "},
        {"CR LF line ends", "d 1000\r\nQ\r\n", "1000: 00 "},
        {"a lone CR is an ordinary character", "m 1000 41\rd 1000\nQ\n", "bad value: nothing written"},
        {"S of a folder", "S folder.obj\nQ\n", "ERROR: Can't open object program file \"folder.obj\" .\n"},
        {"S of a pipe", "S pipe.obj\nQ\n", "ERROR: Can't open object program file \"pipe.obj\" .\n"},
        {"S of a name holding a NUL byte", "S hello\0.obj\ng 1000\nQ\n"s,
         "ERROR: Can't open object program file \"hello\0.obj\" .\n"s},
        {"end of input right after start-up", "", "ferrox 6809 monitor"},
        {"end of input in the middle of a command line", "d 10", "> 0010: "},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        int status = -1;
        const std::string out = run(c.input, &status);
        EXPECT_EQ(status, 0);
        EXPECT_NE(out.find(c.expect), std::string::npos) << out.substr(0, 2000);
    }
}

// A .lst that is a binary file: nothing is traced, the program runs, the log is created empty.
TEST_F(SessionFixture, BinaryListingTracesNothing) {
    writeFile("hello.obj",
              "@1000 8e100fbdff068621bdff00bdff0f39684e\n@1010 656c6c6f000000000000000000000000ef\n");
    std::string junk;
    for (int i = 0; i < 3000; ++i) junk.push_back(char((i * 7919) >> 3));
    writeFile("hello.lst", junk);
    int status = -1;
    const std::string out = run("S hello.obj\nL\ng 1000\nQ\n", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("hello"), std::string::npos) << out;
    EXPECT_NE(out.find("User program with logging stopped."), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(folder / "hello.log"));
    EXPECT_EQ(readFile("hello.log"), "");
}

// The console output is a pipe whose reader goes away while a logged program prints: ferrox ends with
// status 0 (it is not killed by SIGPIPE) and the log holds whole records only.
TEST_F(SessionFixture, ClosedOutputPipeDuringALoggedRunClosesTheLog) {
    // 1000: lda #'x'   1002: jsr PUTCH   1005: bra 1000
    writeFile("loop.obj", "@1000 8678bdff0020f9000000000000000000\n");
    writeFile("loop.lst", "    1        1000 86 78\n    2        1002 bd ff00\n    3        1005 20 f9\n");
    writeFile("session.in", "S loop.obj\nL\ng 1000\n");
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        const int in = ::open((folder / "session.in").c_str(), O_RDONLY);
        ::dup2(in, 0);
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::signal(SIGPIPE, SIG_DFL);
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        ::execl(FERROX_BINARY, "ferrox", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string seen;
    char buffer[4096];
    while (seen.find("xxxx") == std::string::npos) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, std::size_t(n));
    }
    ::close(out[0]);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i) {
        ended = ::waitpid(child, &status, WNOHANG) == child;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "ferrox kept running with nowhere to write";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string log = readFile("loop.log");
    ASSERT_GT(log.size(), 100u);
    const std::string recordEnd = "  mem[0f09]=00\n\n";
    EXPECT_EQ(log.substr(log.size() - recordEnd.size()), recordEnd);
}

}  // namespace
}  // namespace ferrox
