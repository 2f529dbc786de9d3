#include <algorithm>
#include <string>

#include "board/board.h"
#include "board/console_bridge.h"
#include "board/exit_status.h"
#include "board/program_guard.h"
#include "board/program_loading.h"
#include "board/run_limits.h"
#include "board/terminal.h"
#include "core/instruction_cycle.h"
#include "core/memory_map.h"
#include "core/nmi.h"
#include "logwriter/execution_log.h"
#include "threadedrun/threaded_run.h"

namespace ferrox {
namespace {

// The keyboard and the stop signals are looked at every this many steps: often enough that a typed
// line is noticed within well under a millisecond, rare enough to cost nothing measurable.
constexpr uint32_t kStepsPerPoll = 16384;

// A line typed while a program runs: each 'R' in it resets the board, as the board always has, and
// nothing reaches the monitor. One line says what became of it, so that a `d PROD` typed to a program
// that seems stuck is not lost (or a reset) without a word.
void breakIn(Board& board) {
    board.console.out.flush();
    const bool programRunning = board.bridge.userProgramRunning;
    bool wasReset = false;
    std::streambuf* in = board.console.in.rdbuf();
    for (;;) {
        const int ch = in->sbumpc();
        if (ch == std::char_traits<char>::eof()) {
            board.run.stopped = true;  // the console has gone: end the run as Q does
            return;
        }
        if (ch == 'R') {
            if (!wasReset)
                board.console.out << "(the R in the line typed while the program ran reset the board, as the "
                                     "board's R key does)\n";
            wasReset = true;
            reset(board);
        }
        if (ch == '\n' || board.run.stopped) break;
    }
    if (!wasReset && programRunning)
        board.console.out
            << "(line not read: the program is running and not asking for input; Ctrl-C stops it)\n";
    board.bridge.outputMidLine = false;
}

// Between two steps, now and then: a stop signal, Ctrl-C, or a line typed on the keyboard.
[[gnu::noinline]] void pollConsole(Board& board) {
    board.run.untilPoll = kStepsPerPoll;
    if (stopRequested())
        board.run.stopped = true;
    else if (takeInterrupt())
        interrupt(board);
    else if (board.console.keyboard && keyWaiting())
        breakIn(board);
}

}  // namespace

bool startBoard(Board& board) {
    limitUnsupportedLines(board);
    board.machine.memory.bytes.fill(0x00);
    if (!loadMonitorImage(board)) return false;
    board.machine.cpu.PC = monitor::kColdStart;
    return true;
}

void interrupt(Board& board) {
    if (!board.console.keyboard)
        board.run.stopped = true;
    else if (board.bridge.userProgramRunning)
        raiseNmi(board.machine.cpu);
    else  // the monitor is at work of its own: its prompt follows at once
        board.console.out << "(Ctrl-C stops a running program; to quit ferrox, type Q)\n";
}

void reset(Board& board) {
    board.bridge.userProgramRunning = false;
    if (!loadMonitorImage(board)) return;
    Cpu& cpu = board.machine.cpu;
    cpu.DP = 0x00;
    cpu.F = 1;
    cpu.I = 1;
    cpu.PC = read16(cpu, monitor::kResetVector);
}

namespace {

// The console hooks on the monitor's fixed addresses; they may end the run.
[[gnu::noinline]] int serveHooks(Board& board, uint16_t at) {
    const int result = serveConsoleHooks(board, at);
    return board.run.stopped ? 0 : result;
}

constexpr bool isHook(uint16_t at) { return at >= monitor::kFirstHook && at <= monitor::kLastHook; }

// A program that has gone outside its code is stopped before the instruction there runs.
[[gnu::noinline]] bool leftItsCode(Board& board, uint16_t at) {
    if (!guardingProgram(board) || !outsideKnownCode(board, at)) return false;
    stopRunaway(board, at);
    return true;
}

inline int finishStep(Board& board, uint16_t at) {
    if (isHook(at)) return serveHooks(board, at);
    return 1;
}

// A step while logging is prepared: the record is written around the instruction when its address is
// listed. Kept apart so that the ordinary step stays small.
[[gnu::noinline]] int loggedStep(Board& board) {
    Cpu& cpu = board.machine.cpu;
    const uint16_t at = cpu.PC;
    if (leftItsCode(board, at)) return 1;
    const bool logged = isOpen(board.trace.log) && board.trace.listing.listed[at];
    if (logged) writeLogHeader(board.trace.log, at);
    const DecodedInstruction d = decodeInstruction(cpu);
    if (logged) writeLogInstruction(board.trace.log, d.code, operandLength(d.code), d.operand);
    dec_exec(cpu, d);
    cpu.lastInstruction = at;
    if (logged && !writeLogSnapshot(board.trace.log, cpu, board.trace.watchList)) reportLogLimit(board);
    return finishStep(board, at);
}

int unloggedStep(Board& board) {
    Cpu& cpu = board.machine.cpu;
    const uint16_t at = cpu.PC;
    if (leftItsCode(board, at)) return 1;
    executeInstruction(cpu, at);
    return finishStep(board, at);
}

// A step of runSteps: as step(), but the logged step only where it writes a record.
int wholeStep(Board& board) {
    if (--board.run.untilPoll == 0) {
        pollConsole(board);
        if (board.run.stopped) return 0;
    }
    if (board.trace.loggingPrepared && isOpen(board.trace.log) &&
        board.trace.listing.listed[board.machine.cpu.PC])
        return loggedStep(board);
    return unloggedStep(board);
}

}  // namespace

int step(Board& board) {
    if (--board.run.untilPoll == 0) {
        pollConsole(board);
        if (board.run.stopped) return 0;
    }
    if (board.trace.loggingPrepared) return loggedStep(board);
    return unloggedStep(board);
}

namespace {

// Only a console hook (a command line, the end of a logged run) and whoever calls runSteps change what
// is logged, so the marks are checked then; they are remade only when they no longer fit.
void markStops(StopAddresses& stops, const Board& board) {
    const Trace& trace = board.trace;
    const bool tracing = trace.loggingPrepared && isOpen(trace.log);
    const bool guarding = guardingProgram(board);
    const bool debugging = board.debug.active;
    if (stops.made && tracing == stops.tracing && (!tracing || stops.listed == trace.listing.listed) &&
        guarding == stops.guarding && (!guarding || stops.knownCodeChanges == board.code.changes) &&
        debugging == stops.debugging && (!debugging || stops.debugChanges == board.debug.changes))
        return;
    stops.before.fill(0);
    for (uint32_t a = monitor::kFirstHook; a <= monitor::kLastHook; ++a) stops.before[a] = 1;
    // While a program runs, every address outside the known code: a burst stops where it arrives.
    if (guarding)
        for (uint32_t a = 0; a < stops.before.size(); ++a)
            if (outsideKnownCode(board, uint16_t(a))) stops.before[a] = 1;
    stops.guarding = guarding;
    stops.knownCodeChanges = board.code.changes;
    stops.listed.reset();
    if (tracing) {
        stops.listed = trace.listing.listed;
        for (uint32_t a = 0; a < stops.before.size(); ++a)
            if (stops.listed[a]) stops.before[a] = 1;
    }
    stops.tracing = tracing;
    if (debugging)
        for (uint32_t a = 0; a < stops.before.size(); ++a)
            if (board.debug.before[a]) stops.before[a] = 1;
    stops.debugging = debugging;
    stops.debugChanges = board.debug.changes;
    stops.made = true;
}

}  // namespace

// Between polls the instructions run in bursts that stop in front of a hook or a logged address; that
// instruction, and the one where a poll is due, takes the whole step. While a log is written, the
// instructions at addresses that are not listed run in the bursts too, and take the unlogged step where
// they stop: their logged steps would write nothing.
uint64_t runSteps(Board& board, uint64_t limit) {
    markStops(board.run.stops, board);
    uint64_t n = 0;
    while (n < limit) {
        if (board.run.untilPoll > 1) {
            const uint64_t ran =
                runUntilStop(board.machine.cpu, std::min<uint64_t>(limit - n, board.run.untilPoll - 1),
                             board.run.stops.before);
            n += ran;
            board.run.untilPoll -= uint32_t(ran);
            if (n == limit) break;
        }
        const uint16_t at = board.machine.cpu.PC;
        const bool passing = board.debug.active && board.debug.passing[at];
        if (board.debug.active && n > 0 && board.debug.before[at] && !passing) {
            board.debug.reached = true;
            break;
        }
        const bool polls = board.run.untilPoll == 1;
        ++n;
        if (!wholeStep(board)) break;
        if (passing) board.debug.afterPassingStep(board.debug.debugger, at);
        if (isHook(at) || polls) {
            if (board.debug.active && !board.bridge.userProgramRunning) {
                board.debug.reached = true;
                break;
            }
            markStops(board.run.stops, board);
        }
    }
    return n;
}

int runBoard(Board& board) {
    const uint64_t limit = board.settings.maxSteps ? board.settings.maxSteps : UINT64_MAX;
    if (startBoard(board) && runSteps(board, limit) == limit && !board.run.stopped) {
        reportStepLimit(board);
        board.run.exitStatus = exit_status::kStepLimit;
    }
    endUnsupportedRun(board);
    const std::string logName = board.trace.log.name;
    if (isOpen(board.trace.log) && !closeLog(board.trace.log))
        board.console.out << "ERROR: Can't write log file \"" << logName << "\" completely\n";
    board.console.out.flush();
    return board.run.exitStatus;
}

}  // namespace ferrox
