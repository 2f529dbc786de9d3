// Break-in from a keyboard: ferrox runs on a pseudo-terminal, a program loops forever, and a typed
// line either resets the board (it holds an R) or is just consumed; either way one line says which.
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "session.h"
#include "terminal_session.h"

namespace ferrox {
namespace {

using testing::SessionFixture;
using testing::Terminal;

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
    // ... and one line says so, and how to stop the program.
    EXPECT_TRUE(
        t.waitFor("(line not read: the program is running and not asking for input; Ctrl-C stops it)"))
        << t.seen;
    t.type("xRyR\n");
    ASSERT_TRUE(t.waitFor(kBanner, 2)) << t.seen;
    // One line says that the R reset the board, once however many R the line holds.
    const std::string resetLine = "(the R in the line typed while the program ran reset the board";
    const std::size_t said = t.seen.find(resetLine);
    ASSERT_NE(said, std::string::npos) << t.seen;
    EXPECT_EQ(t.seen.find(resetLine, said + 1), std::string::npos) << t.seen;
    EXPECT_EQ(t.seen.find("line not read", t.seen.find("xRyR")), std::string::npos) << t.seen;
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

// The log of a run that a signal ended: whole records only.
void expectWholeLog(const std::filesystem::path& folder) {
    std::ifstream in(folder / "loop.log", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    ASSERT_GT(log.size(), 100u);
    const std::string recordEnd = "  mem[0f09]=00\n\n";
    EXPECT_EQ(log.substr(log.size() - recordEnd.size()), recordEnd);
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
    expectWholeLog(folder);
}

struct StopSignals : SessionFixture {
    StopSignals() {
        writeFile("loop.obj", "@1000 20fe0000000000000000000000000000\n");
        writeFile("loop.lst", "    1        1000 20 fe     LOOP BRA LOOP\n");
    }
};

TEST_F(StopSignals, OnAKeyboardCloseTheLog) {
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        stopDuringLoggedRun(folder, signal);
    }
}

// Ctrl-C (SIGINT) ends a run whose input is a pipe, as a script or a grader expects, even while a
// program runs and the pipe is still open.
TEST_F(StopSignals, CtrlCEndsAPipedRun) {
    writeFile("stop.sh",
              "mkfifo in\n"
              "'" FERROX_BINARY
              "' < in > out.txt &\n"
              "ferrox=$!\n"
              "exec 3> in\n"  // the pipe stays open while ferrox runs
              "printf 'S loop.obj\\nL\\ng 1000\\n' >&3\n"
              // Until the run has begun (its log exists): on a busy machine a fixed pause may end
              // before ferrox has even started, while the signal is still ignored in the background.
              "for i in $(seq 150); do [ -e loop.log ] && break; sleep 0.1; done\n"
              "sleep 0.3\n"
              "kill -INT $ferrox\n"
              "wait $ferrox\n");
    const std::string command = "cd '" + folder.string() + "' && timeout 15 bash stop.sh";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(readFile("out.txt").find("Generating loop.log"), std::string::npos);
    expectWholeLog(folder);
}

}  // namespace
}  // namespace ferrox
