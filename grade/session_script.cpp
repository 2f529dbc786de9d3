#include "grade/session_script.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ferrox::grade {
namespace {

std::string withoutTrailingBlanks(std::string line) {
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
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (isThere(withoutTrailingBlanks(text.substr(at, end - at))))
            return text.substr(0, at) + addition + text.substr(at);
        at = end + 1;
    }
    const std::string ended = text.empty() || text.back() == '\n' ? text : text + "\n";
    return ended + addition;
}

}  // namespace

std::optional<SessionScript> readSessionScript(const std::string& path, std::string& error) {
    std::error_code ec;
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
    SessionScript session{std::filesystem::path(path).stem().string(), text.str()};
    if (session.text.find(kProgramPlaceholder) == std::string::npos) {
        error = "session " + path + ": " + kProgramPlaceholder +
                " is missing (write S {prog}.obj where the program is loaded)";
        return std::nullopt;
    }
    return session;
}

std::string sessionInput(const SessionScript& session, const std::string& program,
                         const std::string& beforeQuit) {
    std::string text;
    const std::string placeholder = kProgramPlaceholder;
    for (std::size_t at = 0;;) {
        const std::size_t found = session.text.find(placeholder, at);
        text += session.text.substr(at, found - at);
        if (found == std::string::npos) break;
        text += program;
        at = found + placeholder.size();
    }
    if (beforeQuit.empty()) return text;
    return insertBefore(text, beforeQuit,
                        [](const std::string& line) { return withoutLeadingBlanks(line) == "Q"; });
}

SessionScript tracedSession(const SessionScript& session) {
    SessionScript traced = session;
    traced.text = insertBefore(session.text, "L\n", [](const std::string& line) {
        const std::string command = withoutLeadingBlanks(line);
        return command == "g" || command.starts_with("g ");
    });
    return traced;
}

}  // namespace ferrox::grade
