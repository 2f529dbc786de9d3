// The processor's "ERROR in dec_exec" lines as the console shows them: a run of them, one after the
// other with nothing else printed between, is cut short after a few, and one line then says how many
// more there were. A program running through bytes that are not code would otherwise fill pages.
#pragma once

#include <cstdint>
#include <ostream>
#include <streambuf>

namespace ferrox {

struct Board;

// The processor's console while the board runs: each write the processor makes is one whole line.
struct UnsupportedLines final : std::streambuf {
    std::ostream* target = nullptr;  // where the lines shown go: the board's console
    int inRun = 0;                   // lines of this run, shown or not
    uint64_t hidden = 0;             // of those, the ones not shown

  protected:
    std::streamsize xsputn(const char* text, std::streamsize n) override;
    int overflow(int c) override;
};

// Puts the board's filter between the processor and the console.
void limitUnsupportedLines(Board& board);

// Something else is printed (or the run ends): a run of lines that was cut short is summed up, and the
// next line starts a new run.
void endUnsupportedRun(Board& board);

}  // namespace ferrox
