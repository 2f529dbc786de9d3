// ferrox-trace on a long log: a benchmark program traced for 1,000,000 records (the argument changes
// the count), then, each run through the real ferrox-trace program:
//   - view: its time, the page's size, and the most memory it held (its peak resident size);
//   - stats, diff (the log against itself) and export (CSV to a file, JSON lines to nowhere): their
//     time and peak memory, to show that reading is streamed and memory does not grow with the log;
//   - Chromium (headless) opening the page: the time from navigation start until the page's script
//     has drawn the first rows, as the page itself measures it (performance.now()), and the wall time
//     of the whole Chromium run, both against the same for the empty page.
// Each time is the median of three runs.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "board/board.h"
#include "formats/listing.h"

namespace {

using namespace ferrox;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr const char* kChromium = "/usr/bin/chromium";

struct Measured {
    double seconds = 0;
    long peakKiB = 0;
    int status = -1;
};

// Runs a shell command as a child and measures it.
Measured measure(const std::string& command) {
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    Measured m;
    m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    m.peakKiB = usage.ru_maxrss;
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m;
}

Measured medianOf3(const std::string& command) {
    std::vector<Measured> runs;
    for (int i = 0; i < 3; ++i) {
        runs.push_back(measure(command));
        if (runs.back().status > 1) {
            std::fprintf(stderr, "failed (%d): %s\n", runs.back().status, command.c_str());
            std::exit(1);
        }
    }
    std::sort(runs.begin(), runs.end(),
              [](const Measured& a, const Measured& b) { return a.seconds < b.seconds; });
    return runs[1];
}

// The sieve traced for `records` steps, every instruction listed, its answer and rounds watched.
bool writeLog(const std::string& name, uint64_t records) {
    const bench::Program& sieve = bench::kPrograms[0];
    auto rig = bench::boardWithProgram(FERROX_BENCH_FOLDER, sieve);
    if (!rig) return false;
    Board& board = rig->board;
    std::ifstream listing(std::string(FERROX_BENCH_FOLDER) + "/" + sieve.name + ".lst");
    board.trace.listing.inOrder = readListing(listing);
    for (uint16_t a : board.trace.listing.inOrder) board.trace.listing.listed.set(a);
    board.trace.watchList = {bench::kResult, uint16_t(bench::kResult + 1), bench::kRounds,
                             uint16_t(bench::kRounds + 1)};
    board.trace.loggingPrepared = true;
    if (!openLog(board.trace.log, name)) return false;
    for (uint64_t n = 0; n < records; ++n)
        if (!step(board)) return false;
    return closeLog(board.trace.log);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The page with a script after its own that notes when the rows are there, read back from the DOM.
struct ChromiumRun {
    int rows = 0;  // rows drawn when the page's script was done
    double firstRowsMs = -1;
    double wallSeconds = 0;
};

ChromiumRun openInChromium(const fs::path& page, const fs::path& folder) {
    std::string html = readFile(page);
    html.insert(
        html.rfind("</body>"),
        "<script>document.body.insertAdjacentHTML('beforeend', '<pre id=\"first-rows\">' + "
        "document.querySelectorAll('#rows tr').length + ' ' + performance.now() + '</pre>');</script>");
    const fs::path timed = folder / "timed.html";
    std::ofstream(timed, std::ios::binary) << html;
    std::vector<ChromiumRun> runs;
    for (int i = 0; i < 3; ++i) {
        const fs::path profile = folder / ("profile" + std::to_string(i));
        const std::string command =
            std::string(kChromium) + (::geteuid() == 0 ? " --no-sandbox" : "") +
            " --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking"
            " --disable-component-update --disable-sync --window-size=1280,900 --user-data-dir=" +
            profile.string() + " --dump-dom 'file://" + timed.string() + "' > " +
            (folder / "dom.html").string() + " 2>/dev/null";
        ChromiumRun run;
        run.wallSeconds = measure(command).seconds;
        const std::string dom = readFile(folder / "dom.html");
        const std::size_t at = dom.rfind("<pre id=\"first-rows\">");  // the last: the script holds one too
        if (at != std::string::npos &&
            std::sscanf(dom.c_str() + at + 21, "%d %lf", &run.rows, &run.firstRowsMs) == 2)
            runs.push_back(run);
        fs::remove_all(profile);
    }
    if (runs.empty()) return {};
    std::sort(runs.begin(), runs.end(),
              [](const ChromiumRun& a, const ChromiumRun& b) { return a.firstRowsMs < b.firstRowsMs; });
    return runs[runs.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const uint64_t records = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const fs::path folder = fs::temp_directory_path() / ("ferrox_trace_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path log = folder / "sieve.log";
    std::printf("ferrox-trace on a log of the sieve, %llu records, median of 3 runs\n",
                (unsigned long long)records);
    if (!writeLog(log.string(), records)) {
        std::fprintf(stderr, "cannot write the log (is the benchmark program assembled?)\n");
        return 1;
    }
    fs::copy_file(fs::path(FERROX_BENCH_FOLDER) / "sieve.lst", folder / "sieve.lst");
    const double logMiB = double(fs::file_size(log)) / (1 << 20);
    std::printf("log: %.0f MiB\n", logMiB);

    const std::string trace = std::string("'") + FERROX_TRACE_BINARY + "' ";
    const Measured view = medianOf3(trace + "view '" + log.string() + "' > /dev/null");
    const fs::path page = folder / "sieve.html";
    std::printf("view:  %6.2f s (%.0f MiB/s of log), page %.1f MiB, peak memory %.1f MiB\n", view.seconds,
                logMiB / view.seconds, double(fs::file_size(page)) / (1 << 20), view.peakKiB / 1024.0);
    const Measured stats = medianOf3(trace + "stats '" + log.string() + "' > /dev/null");
    std::printf("stats: %6.2f s, peak memory %.1f MiB\n", stats.seconds, stats.peakKiB / 1024.0);
    const Measured diff = medianOf3(trace + "diff '" + log.string() + "' '" + log.string() + "' > /dev/null");
    std::printf("diff:  %6.2f s (the log against itself), peak memory %.1f MiB\n", diff.seconds,
                diff.peakKiB / 1024.0);
    const fs::path csv = folder / "sieve.csv";
    const Measured exportCsv = medianOf3(trace + "export '" + log.string() + "' -o '" + csv.string() + "'");
    std::printf("export: %5.2f s, CSV of %.1f MiB, peak memory %.1f MiB\n", exportCsv.seconds,
                double(fs::file_size(csv)) / (1 << 20), exportCsv.peakKiB / 1024.0);
    const Measured exportJson = medianOf3(trace + "export --jsonl '" + log.string() + "' > /dev/null");
    std::printf("export --jsonl: %5.2f s, peak memory %.1f MiB\n", exportJson.seconds,
                exportJson.peakKiB / 1024.0);

    if (::access(kChromium, X_OK) != 0) {
        std::printf("chromium: not installed, the time to the first rows is not measured\n");
    } else {
        // The same page without records gives Chromium's own start for comparison.
        const std::string emptyLog = (folder / "empty.log").string();
        std::ofstream(emptyLog).close();
        const fs::path emptyPage = folder / "empty.html";
        measure(trace + "view '" + emptyLog + "' -o '" + emptyPage.string() + "' > /dev/null");
        const ChromiumRun full = openInChromium(page, folder);
        const ChromiumRun empty = openInChromium(emptyPage, folder);
        if (full.rows == 0)
            std::printf("chromium: the first rows never appeared\n");
        else
            std::printf(
                "chromium: %d rows drawn %.0f ms after navigation start (empty page: %.0f ms); "
                "whole headless run %.1f s (empty page: %.1f s)\n",
                full.rows, full.firstRowsMs, empty.firstRowsMs, full.wallSeconds, empty.wallSeconds);
    }
    fs::remove_all(folder);
    return 0;
}
