// The execution log reader on arbitrary text, through the three commands that use it: it never reads
// more records than the text has headers, numbers them in order, keeps each record within its bounds
// and stops for good; a log compared with itself is the same; view and stats count what it read.
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "fuzz_check.h"
#include "tracetool/diff.h"
#include "tracetool/log_reader.h"
#include "tracetool/stats.h"
#include "tracetool/view_page.h"

namespace {

using namespace ferrox::trace;

std::size_t headers(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = text.find(">>>"); at != std::string::npos; at = text.find(">>>", at + 3)) ++n;
    return n;
}

ReadResult readAll(const std::string& text, uint64_t& records) {
    LogReader reader;
    openLogText(reader, text);
    LogRecord r;
    ReadResult result;
    records = 0;
    while ((result = readRecord(reader, r)) == ReadResult::Record) {
        ++records;
        FUZZ_CHECK(r.number == records);
        FUZZ_CHECK(r.cells.size() >= 45);  // 3 cells around each register at least, I/O and buffers
        const CellGroup& watched = watchedGroup(r);
        FUZZ_CHECK(watched.end - watched.begin <= kMaxWatchedCells);
        // The groups cover the cells in order, each cell in one group.
        uint32_t covered = 0;
        for (const CellGroup& g : r.groups) {
            FUZZ_CHECK(g.begin == covered && g.end >= g.begin);
            covered = g.end;
        }
        FUZZ_CHECK(covered == r.cells.size());
        FUZZ_CHECK(r.cells.size() <= 15 + 4095 + kMaxWatchedCells + 36);
    }
    FUZZ_CHECK(readRecord(reader, r) == result);
    FUZZ_CHECK(reader.records == records);
    FUZZ_CHECK((result == ReadResult::Malformed) == !reader.error.empty());
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    uint64_t records = 0;
    const ReadResult result = readAll(text, records);
    FUZZ_CHECK(records <= headers(text));

    {
        LogReader a, b;
        openLogText(a, text);
        openLogText(b, text);
        std::ostringstream out;
        const DiffResult same = diffLogs(a, b, DiffOptions{false, true}, "", out);
        FUZZ_CHECK(same == (result == ReadResult::Malformed ? DiffResult::Error : DiffResult::Same));
    }
    {
        LogReader reader;
        openLogText(reader, text);
        static LogStats stats;
        stats = LogStats{};
        const bool counted = gatherStats(reader, stats);
        FUZZ_CHECK(counted == (result != ReadResult::Malformed));
        FUZZ_CHECK(stats.records == records);
    }
    {
        static std::FILE* nowhere = std::fopen("/dev/null", "wb");
        LogReader reader;
        openLogText(reader, text);
        ViewSummary summary;
        std::string error;
        const bool written = writeViewPage(reader, ListingSource{}, "fuzz.log", nowhere, summary, error);
        FUZZ_CHECK(written == (result != ReadResult::Malformed));
        if (written) FUZZ_CHECK(summary.records == records && summary.cut == (result == ReadResult::Cut));
    }
    return 0;
}
