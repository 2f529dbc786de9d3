// A session's text as ferrox is given it: {prog} replaced, the grader's lines put before Q, and L put
// before the first g for a traced run.
#include "grade/session_script.h"

#include <gtest/gtest.h>

#include <optional>

namespace ferrox::grade {
namespace {

// Each row gives a session's text, the grader's lines to slip in before Q, and the exact text
// sessionInput must return; what names the row in a failure.
struct InputCase {
    const char* what;
    std::string text, beforeQuit, input;
};

// Only a line that is exactly "Q" counts as the quit, so "Quit" and "  Q  " are passed by and the
// lines go before the first bare Q alone. With no such line they go at the end, and a last line
// lacking its newline is given one first, as the final row shows.
const InputCase kInputs[] = {
    {"{prog} replaced", "S {prog}.obj\ng START\n", "", "S prog.obj\ng START\n"},
    {"every {prog}", "S {prog}.obj\nS {prog}.obj\n", "", "S prog.obj\nS prog.obj\n"},
    {"lines before Q", "S {prog}.obj\ng 1\nQ\n", "d 1000\n", "S prog.obj\ng 1\nd 1000\nQ\n"},
    {"before the first Q alone only", "S {prog}.obj\ng 1\nQuit\n  Q  \nQ\n", "d 1\n",
     "S prog.obj\ng 1\nQuit\nd 1\n  Q  \nQ\n"},
    {"at the end without Q", "S {prog}.obj\ng 1\n", "d 1\n", "S prog.obj\ng 1\nd 1\n"},
    {"at the end of a last line without its newline", "S {prog}.obj", "d 1\n", "S prog.obj\nd 1\n"},
};

TEST(SessionInput, Table) {
    for (const InputCase& c : kInputs) {
        SCOPED_TRACE(c.what);
        // The session's name "s" plays no part in the text; "prog" fills every {prog}.
        EXPECT_EQ(sessionInput(SessionScript{"s", c.text}, "prog", c.beforeQuit), c.input);
    }
}

// L goes just before the first line whose command is g, leading blanks allowed; "go" is another
// command, so a session without g gets L appended at the end.
TEST(TracedSession, LBeforeTheFirstG) {
    EXPECT_EQ(tracedSession({"s", "S {prog}.obj\nm 1000 01\ng START\ng 1\nQ\n"}).text,
              "S {prog}.obj\nm 1000 01\nL\ng START\ng 1\nQ\n");
    EXPECT_EQ(tracedSession({"s", "S {prog}.obj\n  g\n"}).text, "S {prog}.obj\nL\n  g\n");
    EXPECT_EQ(tracedSession({"s", "S {prog}.obj\ngo\n"}).text, "S {prog}.obj\ngo\nL\n") << "no g: at the end";
}

// The fourth argument fills {start} wherever it stands, also inside an expression such as
// {start}+3.
TEST(SessionInput, StartReplaced) {
    EXPECT_EQ(sessionInput({"s", "S {prog}.obj\ng {start}\nb {start}+3\n"}, "prog", "", "1011"),
              "S prog.obj\ng 1011\nb 1011+3\n");
}

// The expected start is the first g line's operand, trimmed and taken literally even when it is
// {start}; a bare g or a session without g gives no address.
TEST(SessionStart, TheFirstGsAddress) {
    const std::pair<std::string, std::optional<std::string>> kCases[] = {
        {"S {prog}.obj\ng START\ng OTHER\n", "START"}, {"S {prog}.obj\n  g   {start}  \n", "{start}"},
        {"S {prog}.obj\ngo\ng 1000\n", "1000"},        {"S {prog}.obj\ng\n", std::nullopt},
        {"S {prog}.obj\nd 1000\n", std::nullopt},
    };
    for (const auto& [text, start] : kCases) EXPECT_EQ(sessionStart({"s", text}), start) << text;
}

// Two programs started at different addresses show the same g line once {start} is written back.
TEST(WithStartAsWritten, EchoedLinesOnly) {
    const SessionScript session{"s", "S {prog}.obj\ng {start}\n3\nQ\n"};
    // Only the echoed "> " command line is rewritten: the program's own output "1011" stays as
    // printed.
    EXPECT_EQ(withStartAsWritten("ferrox\n> S prog.obj\n> g 1011\nhow many? 3\n1011\n> Q\n", session, "prog",
                                 "1011"),
              "ferrox\n> S prog.obj\n> g {start}\nhow many? 3\n1011\n> Q\n");
    EXPECT_EQ(withStartAsWritten("> g 1000", session, "prog", "1000"), "> g {start}")
        << "no last newline kept";
    // The session here starts at START, not {start}, so the transcript comes back untouched even
    // though its g line holds the given address.
    EXPECT_EQ(withStartAsWritten("> g 1000\n", {"s", "S {prog}.obj\ng START\n"}, "prog", "1000"),
              "> g 1000\n")
        << "no {start} in the session: nothing changes";
}

}  // namespace
}  // namespace ferrox::grade
