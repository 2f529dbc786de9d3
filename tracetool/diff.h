// ferrox-trace diff: two logs compared record by record, as a grader compares a student's run with a
// model run. It reads both logs side by side and keeps two records of each, whatever their length.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tracetool/listing_source.h"
#include "tracetool/log_reader.h"

namespace ferrox::trace {

struct DiffOptions {
    bool registersOnly = false;  // the instruction line, the description and the register line only
    bool all = false;            // every differing record, one line each
    // Leaves out the monitor's own cells: those the log shows only under "== I/O" and in the monitor's
    // buffers (lrdbf, the receive ring lrvbf, lprbf). Two runs of one program differ there whenever
    // other commands were typed before them.
    bool noMonitorCells = false;
};

// One field that differs: "A", "Z", "mem[1039]", with its text in each log.
struct FieldDifference {
    std::string name, inA, inB;
    bool monitorCell = false;  // a cell of the monitor's own (see DiffOptions::noMonitorCells)
    bool operator==(const FieldDifference&) const = default;
};

std::vector<FieldDifference> compareRecords(const LogRecord& a, const LogRecord& b,
                                            const DiffOptions& options);

enum class DiffResult { Same = 0, Different = 1, Error = 2 };

// Compares the logs, printing `heading` and then what differs to `out`. The heading waits until both
// logs have given their first record (or ended), so a file that is not a log prints nothing. Error when
// either log is malformed: the reader in the Malformed state says what is wrong. The first difference
// shows its source line from each log's listing, where they have one. When a difference shown is in
// the monitor's own cells, a last line says which and how to leave them out.
DiffResult diffLogs(LogReader& a, LogReader& b, const DiffOptions& options, std::string_view heading,
                    std::ostream& out, const ListingSource& sourceA = {}, const ListingSource& sourceB = {});

}  // namespace ferrox::trace
