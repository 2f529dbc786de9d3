#include "progfiles/field_lines.h"

#include <cstdlib>

namespace ferrox {

bool readFieldLine(std::istream& in, std::size_t width, std::string& line) {
    line.clear();
    std::streambuf* buf = in.rdbuf();
    if (!buf) return false;
    while (line.size() < width) {
        const int ch = buf->sbumpc();
        if (ch == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return false;
        }
        if (ch == '\n') return true;
        // CR LF ends a line just as LF does, so files edited on other systems read the same.
        if (ch == '\r' && buf->sgetc() == '\n') {
            buf->sbumpc();
            return true;
        }
        line.push_back(char(ch));
    }
    return true;
}

long hexField(std::string_view field) {
    char text[64];
    const std::size_t n = field.size() < sizeof text - 1 ? field.size() : sizeof text - 1;
    field.copy(text, n);
    text[n] = '\0';
    return std::strtol(text, nullptr, 16);
}

std::string_view columns(std::string_view line, std::size_t first, std::size_t last) {
    if (line.size() < first) return {};
    return line.substr(first - 1, last - first + 1);
}

}  // namespace ferrox
