// Line editing and history on a terminal: ferrox on a pseudo-terminal, keys typed as a keyboard sends
// them. The history is kept in $HOME/.ferrox_history, here the test's own folder.
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "session.h"
#include "terminal_session.h"

namespace ferrox {
namespace {

using testing::SessionFixture;
using testing::Terminal;

constexpr const char* kUp = "\x1b[A";
constexpr const char* kLeft = "\x1b[D";

struct LineEditing : SessionFixture {
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    LineEditing() { ::setenv("HOME", folder.c_str(), 1); }
    ~LineEditing() override { ::setenv("HOME", savedHome.c_str(), 1); }
};

TEST_F(LineEditing, ArrowsEditTheLineAndRecallEarlierLines) {
    {
        Terminal t;
        ASSERT_TRUE(t.start(folder));
        ASSERT_TRUE(t.waitFor("> "));
        t.type("m 1300  41\n");
        ASSERT_TRUE(t.waitFor("> ", 2)) << t.seen;
        // Left three times, then a digit: typed in the middle of the line.
        t.type(std::string("d 300") + kLeft + kLeft + kLeft + "1\n");
        ASSERT_TRUE(t.waitFor("1300: 41 00")) << t.seen;
        ASSERT_TRUE(t.waitFor("> ", 3)) << t.seen;
        // Up: the line before, as it was sent.
        t.type(std::string(kUp) + "\n");
        ASSERT_TRUE(t.waitFor("1300: 41 00", 2)) << t.seen;
        ASSERT_TRUE(t.waitFor("> ", 4)) << t.seen;
        EXPECT_EQ(t.seen.find("^[[A"), std::string::npos) << t.seen;
        t.type("Q\n");
        EXPECT_EQ(t.finish(), 0);
    }
    // The next session starts with the history of this one.
    Terminal t;
    ASSERT_TRUE(t.start(folder));
    ASSERT_TRUE(t.waitFor("> "));
    t.type("m 1300  42\n");
    ASSERT_TRUE(t.waitFor("> ", 2)) << t.seen;
    t.type(std::string(kUp) + kUp + kUp + "\n");  // back past m and the Q that ended the last session
    ASSERT_TRUE(t.waitFor("1300: 42 00")) << t.seen;
    ASSERT_TRUE(t.waitFor("> ", 3)) << t.seen;
    t.type("Q\n");
    EXPECT_EQ(t.finish(), 0);
}

// A running program's line is edited the same way, after the program's own prompt, and is the
// program's as typed.
TEST_F(LineEditing, AProgramsLineIsEditedToo) {
    copyExample("key.obj");
    Terminal t;
    ASSERT_TRUE(t.start(folder));
    ASSERT_TRUE(t.waitFor("> "));
    t.type("S key.obj\n");
    ASSERT_TRUE(t.waitFor("> ", 2)) << t.seen;
    t.type("g 1000\n");
    ASSERT_TRUE(t.waitFor("press a key: ")) << t.seen;
    t.type(std::string("b") + kLeft + "a\n");
    EXPECT_TRUE(t.waitFor("you pressed a, code 61")) << t.seen;
    ASSERT_TRUE(t.waitFor("> ", 3)) << t.seen;
    t.type("Q\n");
    EXPECT_EQ(t.finish(), 0);
}

}  // namespace
}  // namespace ferrox
