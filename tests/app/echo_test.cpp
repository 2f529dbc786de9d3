// FERROX_ECHO=1 and --echo through the real program: a piped session's output reads like the same
// session typed on a terminal, every line read shown after the prompt or question that asked for it.
#include <string>

#include "session.h"

namespace ferrox {
namespace {

using testing::kBanner;
using testing::SessionFixture;

const std::string kRecord = "@1000 8e100fbdff068621bdff00bdff0f39684e\n";  // hello's first, checksum included

struct Case {
    const char* what;
    std::string input;
    std::string environment;
    std::string arguments;
    std::string out;
};

const Case kCases[] = {
    {"commands", "m 1000  20 fe\nQ\n", "FERROX_ECHO=1", "", kBanner + "> m 1000  20 fe\n> Q\n"},
    {"the option", "m 1000  20 fe\nQ\n", "", "--echo", kBanner + "> m 1000  20 fe\n> Q\n"},
    {"the option whatever the variable says", "Q\n", "FERROX_ECHO=0", "--echo", kBanner + "> Q\n"},
    {"off by default", "m 1000  20 fe\nQ\n", "", "", kBanner + "> > "},
    {"off when set to 0", "m 1000  20 fe\nQ\n", "FERROX_ECHO=0", "", kBanner + "> > "},
    {"a program's line after its question", "S key.obj\ng 1000\nQ\nQ\n", "FERROX_ECHO=1", "",
     kBanner + "> S key.obj\n> g 1000\npress a key: Q\nyou pressed Q, code 51\n> Q\n"},
    {"a program's line, off", "S key.obj\ng 1000\nQ\nQ\n", "", "",
     kBanner + "> > press a key: you pressed Q, code 51\n> "},
    {"CR LF shown as the newline it reads as", "Q\r\n", "FERROX_ECHO=1", "", kBanner + "> Q\n"},
    {"a last line without its newline", "S key.obj\ng 1000\nz", "FERROX_ECHO=1", "",
     kBanner + "> S key.obj\n> g 1000\npress a key: z\nyou pressed z, code 7a\n> "},
    {"object text for s", "s\n" + kRecord + "E\nQ\n", "FERROX_ECHO=1", "",
     kBanner + "> s\n" + kRecord + "E\nloaded 0001 records\n> Q\n"},
    {"a simulator command's answer", "S nothere.obj\nQ\n", "FERROX_ECHO=1", "",
     kBanner + "> S nothere.obj\nERROR: Can't open object program file \"nothere.obj\" .\n> Q\n"},
};

TEST_F(SessionFixture, EchoShowsEachLineRead) {
    copyExample("key.obj");
    copyExample("key.lst");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string saved = program;
        if (!c.arguments.empty()) program += "' '" + c.arguments;  // run() quotes the program's name
        int status = -1;
        EXPECT_EQ(run(c.input, &status, c.environment), c.out);
        program = saved;
    }
}

}  // namespace
}  // namespace ferrox
