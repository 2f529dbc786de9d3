// Ctrl-C on a keyboard, the board's ABORT key: it stops a running program where it is, as a
// breakpoint does, and the debugger goes on from there. At the prompt it says that Q quits.
#include <fstream>
#include <sstream>
#include <string>

#include "input_routine_stops.h"
#include "session.h"
#include "terminal_session.h"

namespace ferrox {
namespace {

using testing::SessionFixture;
using testing::Terminal;

constexpr const char* kCtrlC = "\x03";

struct AbortKey : SessionFixture {
    Terminal t;

    // Assembles `source` as prog.asm, starts ferrox on a terminal and loads it.
    void start(const std::string& source) {
        writeFile("prog.asm", source);
        ASSERT_EQ(assemble("prog.asm"), 0) << readFile("asm.out");
        ASSERT_TRUE(t.start(folder));
        ASSERT_TRUE(t.waitFor("> "));
        command("S prog.obj", 2);
    }
    // Types a line at the monitor's prompt and waits for the prompt that follows it.
    void command(const std::string& line, int prompts) {
        t.type(line + "\n");
        ASSERT_TRUE(t.waitFor("> ", prompts)) << t.seen;
    }
};

const char* kSpin =
    "        ORG     $1000\n"
    "START   CLRA\n"
    "SPIN    INCA\n"
    "        BRA     SPIN\n";

TEST_F(AbortKey, StopsASpinningProgramAndTheDebuggerGoesOn) {
    start(kSpin);
    t.type("g START\n");
    ::usleep(100 * 1000);
    t.type(kCtrlC);
    ASSERT_TRUE(t.waitFor("stop pc=")) << t.seen;
    ASSERT_TRUE(t.waitFor("> ", 3)) << t.seen;
    // Stopped in the loop, with its source line.
    EXPECT_TRUE(t.seen.find("stop pc=1001") != std::string::npos ||
                t.seen.find("stop pc=1002") != std::string::npos)
        << t.seen;
    EXPECT_NE(t.seen.find("\n  prog.asm:"), std::string::npos) << t.seen;
    command("r", 4);
    EXPECT_NE(t.seen.find("reg pc=100"), std::string::npos) << t.seen;
    command("t", 5);
    EXPECT_NE(t.seen.find("stp pc=100"), std::string::npos) << t.seen;
    // On again, and stopped again: the program ran on from where it was.
    t.type("c\n");
    ::usleep(100 * 1000);
    EXPECT_FALSE(t.waitFor("> ", 6, 100)) << t.seen;
    t.type(kCtrlC);
    ASSERT_TRUE(t.waitFor("stop pc=", 2)) << t.seen;
    ASSERT_TRUE(t.waitFor("> ", 6)) << t.seen;
    t.type("Q\n");
    EXPECT_EQ(t.finish(), 0);
}

// At the prompt Ctrl-C (often a second press meant for a program that has just stopped) keeps the
// session and says how to quit; the line typed next is read as ever.
TEST_F(AbortKey, AtThePromptSaysHowToQuit) {
    ASSERT_TRUE(t.start(folder));
    ASSERT_TRUE(t.waitFor("> "));
    ::usleep(50 * 1000);
    t.type(kCtrlC);
    ASSERT_TRUE(t.waitFor("to quit ferrox, type Q)")) << t.seen;
    ASSERT_TRUE(t.waitFor("> ", 2)) << t.seen;
    t.type(kCtrlC);
    ASSERT_TRUE(t.waitFor("to quit ferrox, type Q)", 2)) << t.seen;
    ASSERT_TRUE(t.waitFor("> ", 3)) << t.seen;
    command("d 1000", 4);
    EXPECT_NE(t.seen.find("1000: 00 00"), std::string::npos) << t.seen;
    t.type("Q\n");
    EXPECT_EQ(t.finish(), 0);
}

// A program waiting for its line stops in the input routine; after c the line typed is its own.
TEST_F(AbortKey, StopsAProgramWaitingForInput) {
    start(
        "        INCLUDE \"board.inc\"\n"
        "        ORG     $1000\n"
        "        JSR     GETCH\n"
        "        JSR     PUTCH\n"
        "        RTS\n");
    t.type("g 1000\n");
    ::usleep(100 * 1000);
    t.type(kCtrlC);
    ASSERT_TRUE(t.waitFor("stop pc=fde6")) << t.seen;
    ASSERT_TRUE(t.waitFor("> ", 3)) << t.seen;
    t.type("c\n");
    ::usleep(100 * 1000);
    t.type("z\n");
    ASSERT_TRUE(t.waitFor("z> ")) << t.seen;
    t.type("Q\n");
    EXPECT_EQ(t.finish(), 0);
}

// A traced run stopped by Ctrl-C goes on being traced after c, to its end.
TEST_F(AbortKey, TracedRunGoesOnAfterTheStop) {
    start(
        "        ORG     $1000\n"
        "WAIT    TST     FLAG\n"
        "        BEQ     WAIT\n"
        "        LDA     #$5A\n"
        "        RTS\n"
        "FLAG    FCB     0\n");
    command("L", 3);
    t.type("g WAIT\n");
    ASSERT_TRUE(t.waitFor("Generating prog.log")) << t.seen;
    ::usleep(100 * 1000);
    t.type(kCtrlC);
    ASSERT_TRUE(t.waitFor("stop pc=")) << t.seen;
    ASSERT_TRUE(t.waitFor("> ", 4)) << t.seen;
    command("m FLAG 01", 5);
    t.type("c\n");
    ASSERT_TRUE(t.waitFor("User program with logging stopped.")) << t.seen;
    t.type("Q\n");
    EXPECT_EQ(t.finish(), 0);
    std::ifstream in(folder / "prog.log", std::ios::binary);
    std::ostringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find(">>>1005  86|5a"), std::string::npos) << "LDA after the stop is traced";
    EXPECT_NE(log.str().find(">>>1007  39"), std::string::npos);
}

// As on a keyboard: a stop anywhere in the input routine, then k and c; the line typed for the program
// is the program's, the commands are commands. (The same with piped input: debugger_names_test.cpp.)
TEST_F(AbortKey, StopAnywhereInTheInputRoutine) {
    writeFile("echo.asm", testing::kEchoTwo);
    ASSERT_EQ(assemble("echo.asm"), 0) << readFile("asm.out");
    for (const testing::InputRoutineStop& c : testing::kInputRoutineStops) {
        SCOPED_TRACE(c.address);
        Terminal k;
        ASSERT_TRUE(k.start(folder));
        ASSERT_TRUE(k.waitFor("> "));
        for (const std::string& line : {std::string("S echo.obj"), std::string("b ") + c.address}) {
            k.type(line + "\n");
            ASSERT_TRUE(k.waitFor("> ", line[0] == 'S' ? 2 : 3)) << k.seen;
        }
        k.type("g 1000\n");
        if (!c.beforeInput) {
            ::usleep(50 * 1000);
            k.type("xy\n");
        }
        ASSERT_TRUE(k.waitFor(std::string("brk pc=") + c.address)) << k.seen;
        ASSERT_TRUE(k.waitFor("> ", 4)) << k.seen;
        k.type("k\n");
        ASSERT_TRUE(k.waitFor("> ", 5)) << k.seen;
        k.type("c\n");
        if (c.beforeInput) {
            ::usleep(50 * 1000);
            k.type("xy\n");
        }
        EXPECT_TRUE(k.waitFor("xy> ")) << k.seen;
        k.type("Q\n");
        EXPECT_EQ(k.finish(), 0);
        EXPECT_EQ(k.seen.find("unknown command"), std::string::npos) << k.seen;
    }
}

}  // namespace
}  // namespace ferrox
