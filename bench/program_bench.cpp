// Speed of ferrox on the benchmark programs of bench/programs, run headless through the board's step
// (break-in poll, log test and console hooks included) exactly as ferrox runs a program:
//   - million instructions per second for each program, and for the mix (the same number of
//     instructions of each, over the time of all of them);
//   - the same with logging prepared and a log file open but only one address listed, the program's
//     first instruction (a student tracing one routine of a long program), and its ratio to the
//     untraced figure;
//   - log records per second of a logged step, every instruction of each program traced into a file
//     (its listing as the L command reads it, no watch list, S above 0x0FFF);
//   - the time from an empty board to the monitor's first prompt.
// Each figure is the median of several runs, timed in processor time. Every timed run must also leave the
// program's answer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "bench/bench_programs.h"
#include "board/board.h"
#include "core/memory_map.h"
#include "formats/listing.h"

namespace {

using namespace ferrox;
// Processor time, not the time on the wall: the machine may be shared, and a run that waits for the
// processor should not count as a slow run. The program does nothing but compute, so on an idle machine
// the two are the same.
struct Clock {
    using time_point = std::clock_t;
    static time_point now() { return std::clock(); }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double secondsSince(Clock::time_point start) { return double(Clock::now() - start) / CLOCKS_PER_SEC; }

std::unique_ptr<bench::HeadlessBoard> load(const bench::Program& p) {
    auto rig = bench::boardWithProgram(FERROX_BENCH_FOLDER, p);
    if (!rig) {
        std::fprintf(stderr, "cannot read %s/%s.obj\n", FERROX_BENCH_FOLDER, p.name);
        std::exit(1);
    }
    return rig;
}

// A timed run must have completed a round, found the program's answer and met no unsupported code.
void check(const bench::Program& p, const bench::HeadlessBoard& rig) {
    const bench::Answer expected = p.answer(), found = bench::answerOf(rig.board);
    if (bench::roundsOf(rig.board) == 0) {
        std::fprintf(stderr, "%s: no round completed; run more instructions\n", p.name);
        std::exit(1);
    }
    if (!(found == expected) || !rig.out.str().empty()) {
        std::fprintf(stderr, "%s: answer %04x %04x, expected %04x %04x\n", p.name, found.result,
                     found.result2, expected.result, expected.result2);
        std::exit(1);
    }
}

double secondsUnlogged(const bench::Program& p, uint64_t steps) {
    auto rig = load(p);
    const auto start = Clock::now();
    const uint64_t ran = runSteps(rig->board, steps);
    const double seconds = secondsSince(start);
    if (ran != steps) std::exit(1);
    check(p, *rig);
    return seconds;
}

std::vector<uint16_t> listingOf(const bench::Program& p) {
    std::ifstream listing(std::string(FERROX_BENCH_FOLDER) + "/" + p.name + ".lst");
    return readListing(listing);
}

// `steps` steps with logging prepared, a log file open and the given addresses listed. A run long enough
// for a round must leave the answer.
double secondsTraced(const bench::Program& p, uint64_t steps, const std::vector<uint16_t>& listed,
                     bool wholeRounds) {
    auto rig = load(p);
    Board& board = rig->board;
    board.trace.listing.inOrder = listed;
    for (uint16_t a : board.trace.listing.inOrder) board.trace.listing.listed.set(a);
    board.trace.loggingPrepared = true;
    const std::string logName =
        (std::filesystem::temp_directory_path() / "ferrox_program_bench.log").string();
    if (!openLog(board.trace.log, logName)) std::exit(1);
    const auto start = Clock::now();
    const uint64_t ran = runSteps(board, steps);
    closeLog(board.trace.log);
    const double seconds = secondsSince(start);
    std::filesystem::remove(logName);
    if (ran != steps) std::exit(1);
    if (wholeRounds) check(p, *rig);
    return seconds;
}

double secondsLogged(const bench::Program& p, uint64_t records) {
    return secondsTraced(p, records, listingOf(p), false);
}

// One listed address, the program's first instruction: one record, then the run goes on untraced.
double secondsSparse(const bench::Program& p, uint64_t steps) {
    return secondsTraced(p, steps, {listingOf(p).front()}, true);
}

// From an empty board to the moment the monitor waits for its first command line.
double secondsToFirstPrompt() {
    bench::HeadlessBoard rig;
    Board& board = rig.board;
    const auto start = Clock::now();
    if (!startBoard(board)) std::exit(1);
    while (!(board.machine.cpu.PC == monitor::kInputWait &&
             board.bridge.inputMode == ConsoleInputMode::CommandLine))
        if (!step(board)) std::exit(1);
    return secondsSince(start);
}

}  // namespace

// Arguments, all optional: instructions per program and run (default 50 million), logged records per
// program and run (default 200,000), runs (default 5).
int main(int argc, char** argv) {
    const uint64_t steps = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 50'000'000;
    const uint64_t records = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 200'000;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

    std::printf("benchmark programs: %llu instructions each, %llu logged records each, median of %d runs\n",
                static_cast<unsigned long long>(steps), static_cast<unsigned long long>(records), runs);
    std::printf("%-12s %12s %14s %7s %16s\n", "program", "million/s", "sparse trace", "ratio",
                "log records/s");
    double mixSeconds = 0, mixSparseSeconds = 0, mixLoggedSeconds = 0;
    for (const bench::Program& p : bench::kPrograms) {
        std::vector<double> plain, sparse, logged;
        for (int r = 0; r < runs; ++r) {
            plain.push_back(secondsUnlogged(p, steps));
            sparse.push_back(secondsSparse(p, steps));
            logged.push_back(secondsLogged(p, records));
        }
        mixSeconds += median(plain);
        mixSparseSeconds += median(sparse);
        mixLoggedSeconds += median(logged);
        std::printf("%-12s %12.1f %14.1f %7.3f %16.0f\n", p.name, double(steps) / median(plain) / 1e6,
                    double(steps) / median(sparse) / 1e6, median(plain) / median(sparse),
                    double(records) / median(logged));
    }
    const double programs = double(std::size(bench::kPrograms));
    std::printf("%-12s %12.1f %14.1f %7.3f %16.0f\n", "mix", programs * double(steps) / mixSeconds / 1e6,
                programs * double(steps) / mixSparseSeconds / 1e6, mixSeconds / mixSparseSeconds,
                programs * double(records) / mixLoggedSeconds);

    std::error_code error;
    std::filesystem::current_path(FERROX_RUN_FOLDER, error);  // where kernrom.obj is
    if (error) {
        std::fprintf(stderr, "cannot enter %s: %s\n", FERROX_RUN_FOLDER, error.message().c_str());
        return 1;
    }
    std::vector<double> startup;
    for (int r = 0; r < runs; ++r) startup.push_back(secondsToFirstPrompt());
    std::printf("start to first prompt: %.3f ms\n", median(startup) * 1e3);
    return 0;
}
