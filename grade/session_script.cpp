/*
 * Reads session files and rewrites their text for ferrox. The placeholders {prog} and {start} are
 * replaced as plain text, and added lines are spliced in before the first line that is Q alone or
 * the first g. sessionStart reads the first g's address out for checking. Lines are matched with
 * blanks stripped at both ends, and a g is the word g alone or followed by a space.
 * withStartAsWritten works on the transcript after the run, writing echoed starts back as {start}
 * so that programs with different start addresses echo alike.
 */
#include "grade/session_script.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ferrox::grade {
namespace {

std::string withoutTrailingBlanks(std::string line) {
    // '\r' is stripped too, so files with CRLF endings still match Q and g.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
        line.pop_back();
    return line;
}

std::string withoutLeadingBlanks(const std::string& line) {
    const std::size_t from = line.find_first_not_of(" \t");
    return from == std::string::npos ? std::string() : line.substr(from);
}

// The text with `addition` put in front of the first line that `isThere` accepts, or at its end.
template <typename Test>
std::string insertBefore(const std::string& text, const std::string& addition, Test isThere) {
    // Walks the text by offsets, so the addition lands exactly at a line's start and the rest is
    // kept byte for byte.
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (isThere(withoutTrailingBlanks(text.substr(at, end - at))))
            return text.substr(0, at) + addition + text.substr(at);
        at = end + 1;
    }
    // With no matching line, a missing final newline is added first so that the addition starts on
    // its own line; empty text gets the addition alone.
    const std::string ended = text.empty() || text.back() == '\n' ? text : text + "\n";
    return ended + addition;
}

std::string replaced(const std::string& text, const std::string& placeholder, const std::string& by) {
    std::string out;
    // When no placeholder remains, found is npos and substr takes the rest of the text before out
    // is returned.
    for (std::size_t at = 0;;) {
        const std::size_t found = text.find(placeholder, at);
        out += text.substr(at, found - at);
        if (found == std::string::npos) return out;
        out += by;
        at = found + placeholder.size();
    }
}

// "go" or "gx" is not a run command; only g alone or g followed by a space is.
bool isRunCommand(const std::string& command) { return command == "g" || command.starts_with("g "); }

}  // namespace

std::optional<SessionScript> readSessionScript(const std::string& path, std::string& error) {
    std::error_code ec;
    // Checked before opening, so that a missing file and an unreadable one get different messages.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "session " + path + ": no such file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "session " + path + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();  // an empty file leaves `text` failed and empty: it lacks {prog} like any other
    // The name is the stem: "sessions/add.txt" becomes the column add.
    SessionScript session{std::filesystem::path(path).stem().string(), text.str()};
    // A session that never writes {prog} never loads the submission's object file, so it is
    // refused.
    if (session.text.find(kProgramPlaceholder) == std::string::npos) {
        error = "session " + path + ": " + kProgramPlaceholder +
                " is missing (write S {prog}.obj where the program is loaded)";
        return std::nullopt;
    }
    return session;
}

std::string sessionInput(const SessionScript& session, const std::string& program,
                         const std::string& beforeQuit, const std::string& start) {
    // Both placeholders are replaced wherever they appear, not only on S and g lines.
    const std::string text =
        replaced(replaced(session.text, kProgramPlaceholder, program), kStartPlaceholder, start);
    if (beforeQuit.empty()) return text;
    // Leading blanks are ignored, so "  Q" counts as the quit line; the dumps then run after
    // everything the session does before quitting.
    return insertBefore(text, beforeQuit,
                        [](const std::string& line) { return withoutLeadingBlanks(line) == "Q"; });
}

SessionScript tracedSession(const SessionScript& session) {
    SessionScript traced = session;
    // The placeholders stay as written here; sessionInput replaces them later.
    traced.text = insertBefore(session.text, "L\n", [](const std::string& line) {
        return isRunCommand(withoutLeadingBlanks(line));
    });
    return traced;
}

std::optional<std::string> sessionStart(const SessionScript& session) {
    std::istringstream lines(session.text);
    for (std::string line; std::getline(lines, line);) {
        const std::string command = withoutLeadingBlanks(withoutTrailingBlanks(line));
        if (!isRunCommand(command)) continue;
        // Skips the g and takes the first word; e.g. "g  {start}" gives "{start}". Only the first
        // g is looked at, even when it has no address.
        std::istringstream words(command.substr(1));
        std::string start;
        if (words >> start) return start;
        return std::nullopt;
    }
    return std::nullopt;
}

bool usesStartPlaceholder(const SessionScript& session) {
    return session.text.find(kStartPlaceholder) != std::string::npos;
}

}  // namespace ferrox::grade

namespace ferrox::grade {

std::string withStartAsWritten(const std::string& transcript, const SessionScript& session,
                               const std::string& program, const std::string& start) {
    // Each pair holds a {start} line as ferrox saw it and as written, both with {prog} filled in,
    // since the echo shows the program's name.
    std::vector<std::pair<std::string, std::string>> typed;  // as run, as written
    std::istringstream lines(session.text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(kStartPlaceholder) == std::string::npos) continue;
        const std::string written = withoutTrailingBlanks(replaced(line, kProgramPlaceholder, program));
        typed.emplace_back(replaced(written, kStartPlaceholder, start), written);
    }
    if (typed.empty()) return transcript;
    std::string out;
    std::istringstream shown(transcript);
    for (std::string line; std::getline(shown, line);) {
        // A line matches by its end, because the echo puts the prompt in front of what was typed;
        // e.g. with start 1000, "> g 1000" becomes "> g {start}". The first matching pair wins.
        for (const auto& [run, written] : typed)
            if (!run.empty() && line.ends_with(run)) {
                line = line.substr(0, line.size() - run.size()) + written;
                break;
            }
        out += line + "\n";
    }
    // Each line was rejoined with a newline; the last one is removed when the transcript had none,
    // so only matched lines change.
    if (!transcript.ends_with('\n') && !out.empty()) out.pop_back();
    return out;
}

}  // namespace ferrox::grade
