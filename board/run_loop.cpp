#include <algorithm>

#include "board/board.h"
#include "board/console_bridge.h"
#include "board/monitor.h"
#include "board/program_loading.h"
#include "board/terminal.h"
#include "core/instruction_cycle.h"
#include "tracelog/execution_log.h"

namespace ferrox {
namespace {

// The keyboard and the stop signals are looked at every this many steps: often enough that a typed
// line is noticed within well under a millisecond, rare enough to cost nothing measurable.
constexpr uint32_t kStepsPerPoll = 16384;

// A line typed while a program runs: each 'R' in it resets the board; nothing reaches the monitor.
void breakIn(Board& board) {
    board.console.out.flush();
    std::streambuf* in = board.console.in.rdbuf();
    for (;;) {
        const int ch = in->sbumpc();
        if (ch == std::char_traits<char>::eof()) {
            board.stopped = true;  // the console has gone: end the run as Q does
            return;
        }
        if (ch == 'R') reset(board);
        if (ch == '\n' || board.stopped) return;
    }
}

// Between two steps, now and then: a stop signal, or a line typed on the keyboard.
void pollConsole(Board& board) {
    board.untilPoll = kStepsPerPoll;
    if (stopRequested()) board.stopped = true;
    else if (board.console.keyboard && keyWaiting()) breakIn(board);
}

}  // namespace

bool startBoard(Board& board) {
    board.memory.bytes.fill(0x00);
    if (!loadObjectProgram(board, monitor::kImageFile)) return false;
    board.cpu.PC = monitor::kColdStart;
    return true;
}

void reset(Board& board) {
    if (!loadObjectProgram(board, monitor::kImageFile)) return;
    Cpu& cpu = board.cpu;
    cpu.DP = 0x00;
    cpu.F = 1;
    cpu.I = 1;
    cpu.PC = read16(cpu, monitor::kResetVector);
}

int step(Board& board) {
    if (--board.untilPoll == 0) {
        pollConsole(board);
        if (board.stopped) return 0;
    }
    Cpu& cpu = board.cpu;
    const uint16_t at = cpu.PC;
    const bool logged = board.loggingPrepared && isOpen(board.log) && board.listing.listed[at];
    if (logged) writeLogHeader(board.log, at);
    const DecodedInstruction d = decodeInstruction(cpu);
    if (logged) writeLogInstruction(board.log, d.code, operandLength(d.code), d.operand);
    dec_exec(cpu, d);
    if (logged) writeLogSnapshot(board.log, cpu, board.watchList);

    int result = 1;
    if (at >= monitor::kFirstHook && at <= monitor::kLastHook) result = serveConsoleHooks(board, at, result);
    return board.stopped ? 0 : result;
}

int runBoard(Board& board) {
    if (startBoard(board)) {
        while (step(board)) {
        }
    }
    closeLog(board.log);
    board.console.out.flush();
    return 0;
}

}  // namespace ferrox
