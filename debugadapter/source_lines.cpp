/*
 * Finds a source line's address by scanning every listing place for the nearest line at or after
 * the one asked, in the same file.
 */
#include "debugadapter/source_lines.h"

namespace ferrox::debugadapter {

std::string baseName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<LineAddress> addressOfLine(const ProgramListing& program, std::string_view file, int line) {
    const std::string name = baseName(file);
    std::optional<LineAddress> best;
    for (const auto& [address, place] : program.places) {
        if (place.line < line || place.file != name) continue;
        if (!best || place.line < best->line || (place.line == best->line && address < best->address))
            best = LineAddress{address, place.line};
    }
    return best;
}

}  // namespace ferrox::debugadapter
