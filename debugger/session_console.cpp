#include "debugger/session_console.h"

#include <utility>

namespace ferrox::debugger {
namespace {

constexpr int kNothing = std::char_traits<char>::eof();

// The line to read from now, if one is readable; a read that finds none is counted once.
const TypedLine* readableLine(SessionInput& in) {
    while (in.line < in.lines.size() && in.offset >= in.lines[in.line].text.size()) {
        ++in.line;
        in.offset = 0;
    }
    if (in.line < in.lines.size() && in.lines[in.line].afterStarves <= in.starves) return &in.lines[in.line];
    return nullptr;
}

}  // namespace

bool lineReady(const SessionInput& in) {
    for (std::size_t k = in.line; k < in.lines.size(); ++k) {
        if (k == in.line && in.offset >= in.lines[k].text.size()) continue;
        return in.lines[k].afterStarves <= in.starves;
    }
    return false;
}

int SessionInput::underflow() {
    const TypedLine* next = readableLine(*this);
    if (!next) {
        if (!starved) ++starves;
        starved = true;
        return kNothing;
    }
    starved = false;
    return std::char_traits<char>::to_int_type(next->text[offset]);
}

int SessionInput::uflow() {
    const int c = underflow();
    if (c != kNothing) ++offset;
    return c;
}

std::streamsize SessionOutput::xsputn(const char* s, std::streamsize n) {
    for (std::streamsize k = 0; k < n; ++k) overflow(std::char_traits<char>::to_int_type(s[k]));
    return n;
}

int SessionOutput::overflow(int c) {
    if (c == std::char_traits<char>::eof()) return std::char_traits<char>::not_eof(c);
    if (!muted) text.push_back(char(c));
    if (c == '\n')
        lastLine = std::exchange(lineSoFar, {});
    else
        lineSoFar.push_back(char(c));
    return c;
}

}  // namespace ferrox::debugger
