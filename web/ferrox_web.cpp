// The entry points of the browser page's WebAssembly module: a ferrox session run in slices, the
// assembler and the trace tool on the files of the page (kept in the module's file system), and the
// benchmark mix. The page's worker (web/worker.js) calls them; nothing here runs on the native programs.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "asm/command_line.h"
#include "bench/bench_programs.h"
#include "board/board.h"
#include "logwriter/execution_log.h"
#include "tracetool/command_line.h"
#include "web/browser_console.h"

namespace {

using namespace ferrox;

// What ferrox_run answers.
enum RunState : int { kRunning = 0, kWaitingForInput = 1, kEnded = 2 };

struct Session {
    std::istream in{&web::consoleInput()};
    std::ostream out{&web::consoleOutput()};
    // A program that asks for a line before it is typed waits for it, as on a terminal.
    Board board{Console{.in = in, .out = out, .keyboard = true, .waitsForLines = true}};
};

std::unique_ptr<Session> gSession;
std::string gText;  // the last text handed to the page

std::vector<std::string> splitLines(const char* text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

const char* handOver(std::string text) {
    gText = std::move(text);
    return gText.c_str();
}

// As runBoard ends a session: the log of a run still going is closed, with the same message.
void endSession(Board& board) {
    const std::string logName = board.trace.log.name;
    if (isOpen(board.trace.log) && !closeLog(board.trace.log))
        board.console.out << "ERROR: Can't write log file \"" << logName << "\" completely\n";
    board.console.out.flush();
}

}  // namespace

extern "C" {

// A new session: the monitor loaded from kernrom.obj in the current folder, PC at its cold start.
EMSCRIPTEN_KEEPALIVE int ferrox_start() {
    if (gSession) endSession(gSession->board);  // Restart in the middle: its log is closed whole
    web::clearTypedLines();
    web::takeInputStarved();
    gSession = std::make_unique<Session>();
    Board& board = gSession->board;
    board.machine.cpu.console = &gSession->out;
    if (startBoard(board)) return kRunning;
    endSession(board);
    return kEnded;
}

// At most `steps` instructions of the session. The board waits for input where a terminal's read
// would block; the page calls again when a line is typed (or Stop is pressed).
EMSCRIPTEN_KEEPALIVE int ferrox_run(uint32_t steps) {
    if (!gSession) return kEnded;
    Board& board = gSession->board;
    web::takeInputStarved();
    runSteps(board, steps);
    if (!board.run.stopped) return kRunning;
    if (web::takeInputStarved()) {
        board.run.stopped = false;
        return kWaitingForInput;
    }
    endSession(board);
    gSession.reset();
    return kEnded;
}

// 1 while a program started by g, c, t ... runs, also while it waits for its line; 0 at the prompt.
// The page's Stop is for a running program only: at the prompt it has nothing to stop.
EMSCRIPTEN_KEEPALIVE int ferrox_program_running() {
    return gSession && gSession->board.bridge.userProgramRunning;
}

EMSCRIPTEN_KEEPALIVE void ferrox_type_line(const char* line) { web::typeLine(line); }
EMSCRIPTEN_KEEPALIVE void ferrox_interrupt() { web::requestInterrupt(); }
EMSCRIPTEN_KEEPALIVE const char* ferrox_take_output() { return handOver(web::takeOutput()); }

// ferrox-asm with one argument a line; its output and diagnostics together, then the exit status
// in ferrox_status.
int gStatus = 0;
EMSCRIPTEN_KEEPALIVE int ferrox_status() { return gStatus; }

EMSCRIPTEN_KEEPALIVE const char* ferrox_asm(const char* arguments) {
    std::ostringstream text;
    gStatus = assembler::runAssembler(assembler::parseCommandLine(splitLines(arguments)), text, text);
    return handOver(text.str());
}

// ferrox-trace with one argument a line, as ferrox_asm.
EMSCRIPTEN_KEEPALIVE const char* ferrox_trace(const char* arguments) {
    std::ostringstream text;
    gStatus = trace::runTraceCommand(splitLines(arguments), text, text);
    return handOver(text.str());
}

// make bench's mix as ferrox-program-bench runs it: each benchmark program (assembled into the current
// folder) run `steps` instructions through the board's run loop, the median of `runs` runs each;
// million instructions per second over them all, or 0 when a program is missing or did not find its
// answer. Timed on the wall: the browser gives no processor time.
EMSCRIPTEN_KEEPALIVE double ferrox_bench_mix(uint32_t steps, int runs) {
    double seconds = 0;
    int programs = 0;
    for (const bench::Program& p : bench::kPrograms) {
        std::vector<double> times;
        for (int r = 0; r < runs; ++r) {
            auto rig = bench::boardWithProgram(".", p);
            if (!rig) return 0;
            const auto start = std::chrono::steady_clock::now();
            runSteps(rig->board, steps);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (bench::roundsOf(rig->board) == 0 || !(bench::answerOf(rig->board) == p.answer())) return 0;
        }
        std::sort(times.begin(), times.end());
        seconds += times[times.size() / 2];
        ++programs;
    }
    return programs * double(steps) / seconds / 1e6;
}

}  // extern "C"
