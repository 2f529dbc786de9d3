// A session: console lines as a student would type them, with {prog} where the submission's object
// program is named (S {prog}.obj) and {start} where its start is (g {start}: where its END line says
// it starts, whatever the student named it). Each session file is one test case.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ferrox::grade {

constexpr const char* kProgramPlaceholder = "{prog}";
constexpr const char* kStartPlaceholder = "{start}";

struct SessionScript {
    std::string name;  // the file's name without its folder and extension: a column of the table
    std::string text;
};

// Reads a session file. Nothing, with `error` set to one line, when it cannot be read or does not
// name the program anywhere.
std::optional<SessionScript> readSessionScript(const std::string& path, std::string& error);

// What ferrox is given: the text with every {prog} replaced by `program` and every {start} by `start`,
// and `beforeQuit` (lines, each with its newline) put in front of the first line that is Q alone, or
// at the end when none is.
std::string sessionInput(const SessionScript& session, const std::string& program,
                         const std::string& beforeQuit = "", const std::string& start = "");

// Where the session's first g starts the program, as written (START, 1000, {start}); nothing when it
// has no g, or a g without an address.
std::optional<std::string> sessionStart(const SessionScript& session);

// Whether the session names the program's start as {start}.
bool usesStartPlaceholder(const SessionScript& session);

// A transcript of the session run with `start` for {start}, its echoed lines that hold the start
// written back as {start}, line for line: two programs that start at different addresses then show the
// same g line.
std::string withStartAsWritten(const std::string& transcript, const SessionScript& session,
                               const std::string& program, const std::string& start);

// The session with an L (prepare the log) in front of its first g, so that the run is traced.
SessionScript tracedSession(const SessionScript& session);

}  // namespace ferrox::grade
