#include "board/unsupported_lines.h"

#include "board/board.h"

namespace ferrox {
namespace {

constexpr int kShownInRun = 4;

}  // namespace

std::streamsize UnsupportedLines::xsputn(const char* text, std::streamsize n) {
    if (inRun++ < kShownInRun)
        target->write(text, n);
    else
        ++hidden;
    return n;
}

int UnsupportedLines::overflow(int c) {
    if (c != traits_type::eof()) target->put(char(c));
    return c;
}

void limitUnsupportedLines(Board& board) {
    if (board.machine.cpu.console == &board.unsupportedStream) return;
    board.unsupportedLines.target = board.machine.cpu.console;
    board.machine.cpu.console = &board.unsupportedStream;
}

void endUnsupportedRun(Board& board) {
    UnsupportedLines& lines = board.unsupportedLines;
    if (lines.hidden != 0 && lines.target)
        *lines.target << "(" << lines.hidden << " more \"ERROR in dec_exec\" lines not shown)\n";
    lines.inRun = 0;
    lines.hidden = 0;
}

}  // namespace ferrox
