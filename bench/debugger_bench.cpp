// What debugging costs, on the benchmark programs under the monitor (started by g, as a student's
// program is):
//   - a run of 10^8 instructions towards a breakpoint that is not reached, against the same run on an
//     undebugged board: their ratio (the aim is at least 0.9);
//   - the same with 1 and with 16 watched cells (each instruction is then looked at: their ratios);
//   - one step back after 10^8 instructions of history, and what the history holds against its bound.
// Each figure is the median of three runs, in processor time, side by side in one sitting.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "board/board.h"
#include "debugger/debug_engine.h"

namespace {

using namespace ferrox;

double seconds(std::clock_t since) { return double(std::clock() - since) / CLOCKS_PER_SEC; }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string objectOf(const bench::Program& p) {
    return std::string(FERROX_BENCH_FOLDER) + "/" + p.name + ".obj";
}
std::string monitor() { return std::string(FERROX_RUN_FOLDER) + "/kernrom.obj"; }

// The program started by g at the prompt, as ferrox runs it: then `steps` instructions, timed.
double undebugged(const bench::Program& p, uint64_t steps) {
    std::istringstream in("S " + objectOf(p) + "\ng 1000\n");
    std::ostringstream out;
    auto board = std::make_unique<Board>(Console{in, out});
    board->machine.cpu.console = &out;
    board->machine.monitorImage = monitor();
    if (!startBoard(*board)) std::exit(1);
    while (!(board->bridge.userProgramRunning && board->machine.cpu.PC == bench::kStart))
        if (!step(*board)) std::exit(1);
    const std::clock_t start = std::clock();
    const uint64_t ran = runSteps(*board, steps);
    const double s = seconds(start);
    if (ran != steps || bench::roundsOf(*board) == 0) {
        std::fprintf(stderr, "%s: the undebugged run did not complete a round\n", p.name);
        std::exit(1);
    }
    return s;
}

debugger::Session session(const bench::Program& p, debugger::HistoryBound bound = {}) {
    debugger::LaunchOptions o;
    o.objectFile = objectOf(p);
    o.monitorImage = monitor();
    o.stopOnEntry = true;
    o.history = bound;
    std::string error;
    auto s = debugger::launch(o, error);
    if (!s) {
        std::fprintf(stderr, "%s: %s\n", p.name, error.c_str());
        std::exit(1);
    }
    return s;
}

// A breakpoint on the monitor's cold start, which a program never reaches, and the run towards it.
double debugged(const bench::Program& p, uint64_t steps, int watched) {
    auto s = session(p);
    debugger::Breakpoint never;
    never.address = 0xFE09;
    debugger::setBreakpoints(*s, {never});
    std::vector<debugger::Watchpoint> cells;
    for (int k = 0; k < watched; ++k) {
        debugger::Watchpoint w;
        w.address = uint16_t(0x7000 + 2 * k);  // cells no benchmark program touches
        w.size = 2;
        w.access = debugger::WatchAccess::ReadWrite;
        cells.push_back(w);
    }
    debugger::setWatchpoints(*s, cells);
    debugger::continueRun(*s);
    const std::clock_t start = std::clock();
    debugger::resume(*s, steps);
    const double t = seconds(start);
    if (debugger::state(*s) != debugger::SessionState::Running || debugger::instructionsRun(*s) != steps) {
        std::fprintf(stderr, "%s: the debugged run stopped early\n", p.name);
        std::exit(1);
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const uint64_t steps = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000'000;
    const uint64_t watchSteps = steps / 10;
    std::printf("Debugging, against the same program undebugged (median of 3, processor time)\n");
    std::printf("%-10s %12s %12s %8s %16s %16s\n", "program", "undebugged", "debugged", "ratio",
                "1 cell watched", "16 cells watched");
    for (const bench::Program& p : bench::kPrograms) {
        std::vector<double> plain, debug, one, sixteen, plainShort;
        for (int round = 0; round < 3; ++round) {
            plain.push_back(undebugged(p, steps));
            debug.push_back(debugged(p, steps, 0));
            plainShort.push_back(undebugged(p, watchSteps));
            one.push_back(debugged(p, watchSteps, 1));
            sixteen.push_back(debugged(p, watchSteps, 16));
        }
        const double base = median(plain), shortBase = median(plainShort);
        std::printf("%-10s %10.0f/s %10.0f/s %8.2f %16.3f %16.3f\n", p.name, double(steps) / base,
                    double(steps) / median(debug), base / median(debug), shortBase / median(one),
                    shortBase / median(sixteen));
    }

    // One step back with a long history behind it.
    const bench::Program& sieve = bench::kPrograms[0];
    auto s = session(sieve);
    debugger::continueRun(*s);
    debugger::resume(*s, steps);
    debugger::pause(*s);
    std::vector<double> back;
    for (int k = 0; k < 5; ++k) {
        const std::clock_t start = std::clock();
        debugger::stepBack(*s);
        back.push_back(seconds(start));
    }
    const debugger::HistoryBound bound;
    std::printf("\nStep back after %llu instructions of %s: %.2f ms (median of 5)\n",
                static_cast<unsigned long long>(steps), sieve.name, median(back) * 1000);
    std::printf(
        "History: %.1f MiB held, bound %.1f MiB, a snapshot every %llu instructions; it reaches back "
        "%llu instructions\n",
        double(debugger::historyBytes(*s)) / (1 << 20), double(bound.maxBytes) / (1 << 20),
        static_cast<unsigned long long>(bound.snapshotInterval),
        static_cast<unsigned long long>(debugger::instructionsRun(*s) - debugger::oldestReachable(*s)));
    return 0;
}
