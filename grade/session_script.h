// A session: console lines as a student would type them, with {prog} where the submission's object
// program is named (S {prog}.obj). Each session file is one test case.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ferrox::grade {

constexpr const char* kProgramPlaceholder = "{prog}";

struct SessionScript {
    std::string name;  // the file's name without its folder and extension: a column of the table
    std::string text;
};

// Reads a session file. Nothing, with `error` set to one line, when it cannot be read or does not
// name the program anywhere.
std::optional<SessionScript> readSessionScript(const std::string& path, std::string& error);

// What ferrox is given: the text with every {prog} replaced by `program`, and `beforeQuit` (lines, each
// with its newline) put in front of the first line that is Q alone, or at the end when none is.
std::string sessionInput(const SessionScript& session, const std::string& program,
                         const std::string& beforeQuit = "");

// The session with an L (prepare the log) in front of its first g, so that the run is traced.
SessionScript tracedSession(const SessionScript& session);

}  // namespace ferrox::grade
