// The console of a debugged run: the program's output collected for the front end, and its input as a
// list of lines, read through the board's console stream. A line becomes readable only after the read
// that found none before it was typed, so that a replay reads every line at the very step it was read.
#pragma once

#include <cstdint>
#include <streambuf>
#include <string>
#include <vector>

namespace ferrox::debugger {

struct TypedLine {
    std::string text;           // with its newline
    uint64_t afterStarves = 0;  // readable once this many reads have found nothing
};

struct SessionInput final : std::streambuf {
    std::vector<TypedLine> lines;
    std::size_t line = 0;    // the next line to read
    std::size_t offset = 0;  // in it
    uint64_t starves = 0;    // reads that found no line
    bool starved = false;    // the last read found none: the program waits

  protected:
    int underflow() override;
    int uflow() override;
};

// Whether the next read will find a line.
bool lineReady(const SessionInput& in);

struct SessionOutput final : std::streambuf {
    std::string text;      // not yet taken by the front end
    bool muted = false;    // a replay prints nothing: what it prints was shown the first time
    std::string lastLine;  // the last whole line printed, muted or not, without its newline
    std::string lineSoFar;

  protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int overflow(int c) override;
};

}  // namespace ferrox::debugger
