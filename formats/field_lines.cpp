#include "formats/field_lines.h"

#include <cstdlib>

namespace ferrox {

namespace {

int readLineInto(std::streambuf& buf, std::size_t width, std::string& line) {
    while (line.size() < width) {
        const int ch = buf.sbumpc();
        if (ch == std::char_traits<char>::eof() || ch == '\n') return ch;
        // CR LF ends a line just as LF does, so files edited on other systems read the same.
        if (ch == '\r' && buf.sgetc() == '\n') return buf.sbumpc();
        line.push_back(char(ch));
    }
    return 0;
}

}  // namespace

bool readFieldLine(std::istream& in, std::size_t width, std::string& line) {
    bool endsFileLine = false;
    return readFieldLine(in, width, line, endsFileLine);
}

bool readFieldLine(std::istream& in, std::size_t width, std::string& line, bool& endsFileLine) {
    line.clear();
    endsFileLine = false;
    std::streambuf* buf = in.rdbuf();
    if (!buf) return false;
    int end = std::char_traits<char>::eof();
    try {
        end = readLineInto(*buf, width, line);
    } catch (const std::ios_base::failure&) {
        // A file that fails while it is read (the standard file buffer throws then) ends there.
    }
    if (end == std::char_traits<char>::eof()) {
        in.setstate(std::ios::eofbit);
        return false;
    }
    endsFileLine = end == '\n';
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
