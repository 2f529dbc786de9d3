// How ferrox ended, told by its exit status alone, through the real program: scripts that run many
// programs unattended (ferrox-grade among them) read nothing else.
#include <string>

#include "session.h"

namespace ferrox {
namespace {

using testing::SessionFixture;

// One run of the real program: what it is fed, the environment it gets, the status it must exit
// with and how its console output must end.
struct Case {
    const char* what;
    std::string input;
    std::string environment;
    int status;
    // Compared as a suffix only, so an empty value accepts any output and checks the status alone.
    std::string lastOutput;  // what the console output ends with
};

const std::string kWaitingLine = "Input ended while the program waited for a line.\n";

// A step limit of 10K stops after 10240 instructions, as the expected text shows; statuses 2, 3
// and 4 each stand for one way a run can go wrong, and 0 for a normal end.
const Case kCases[] = {
    {"Q at the prompt", "Q\n", "", 0, "> "},
    {"end of input at the prompt", "d 1000", "", 0, "................\n> "},
    {"end of input in the middle of object text", "s\n@1000 01\n", "", 0, ""},
    {"a program ends and Q follows", "S key.obj\ng 1000\nx\nQ\n", "", 0, "code 78\n> "},
    {"a busy loop stopped by the step limit", "m 1000  20 fe\ng 1000\n", "FERROX_MAX_STEPS=10K", 3,
     "> > Stopped after 10240 instructions (FERROX_MAX_STEPS), at 1000.\n"},
    {"Q in the pipe does not reach a busy loop", "m 1000  20 fe\ng 1000\nQ\n", "FERROX_MAX_STEPS=10K", 3,
     "(FERROX_MAX_STEPS), at 1000.\n"},
    {"input ends while a program waits for its line", "S key.obj\ng 1000\n", "", 4,
     "press a key: \n" + kWaitingLine},
    {"the same with echo", "S key.obj\ng 1000\n", "FERROX_ECHO=1", 4,
     "> g 1000\npress a key: \n" + kWaitingLine},
    {"a setting that is not a count", "Q\n", "FERROX_MAX_STEPS=lots", 2, ""},
    {"FERROX_ECHO neither 0 nor 1", "Q\n", "FERROX_ECHO=yes", 2, ""},
};

TEST_F(SessionFixture, ExitStatusSaysHowTheRunEnded) {
    copyExample("key.obj");
    copyExample("key.lst");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        int status = -1;
        const std::string out = run(c.input, &status, c.environment);
        EXPECT_EQ(status, c.status) << out;
        // Checked first so that the size difference below cannot wrap round and make substr throw.
        ASSERT_GE(out.size(), c.lastOutput.size()) << out;
        EXPECT_EQ(out.substr(out.size() - c.lastOutput.size()), c.lastOutput) << out;
    }
}

// The line about a program left waiting is printed once, and only then.
TEST_F(SessionFixture, WaitingLineOnlyWhenAProgramWaited) {
    copyExample("key.obj");
    copyExample("key.lst");
    // Covers both a program that got its line and input that ends at once, with or without a
    // following Q.
    for (const char* input : {"Q\n", "", "S key.obj\ng 1000\nx\n", "S key.obj\ng 1000\nx\nQ\n"})
        EXPECT_EQ(run(input).find("waited for a line"), std::string::npos) << input;
}

TEST_F(SessionFixture, MissingMonitorImageHasAStatusOfItsOwn) {
    std::filesystem::remove(folder / "kernrom.obj");
    program = copyOfProgram(FERROX_BINARY);
    // Status 5 must come through whatever the settings, including a valid step limit and echo.
    for (const char* environment : {"", "FERROX_MAX_STEPS=10", "FERROX_ECHO=1"}) {
        int status = -1;
        run("Q\n", &status, environment);
        EXPECT_EQ(status, 5) << environment;
    }
}

}  // namespace
}  // namespace ferrox
