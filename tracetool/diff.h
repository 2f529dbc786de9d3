// ferrox-trace diff: two logs compared record by record, as a grader compares a student's run with a
// model run. It reads both logs side by side and keeps two records of each, whatever their length.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tracetool/log_reader.h"

namespace ferrox::trace {

struct DiffOptions {
    bool registersOnly = false;  // the instruction line, the description and the register line only
    bool all = false;            // every differing record, one line each
};

// One field that differs: "A", "Z", "mem[1039]", with its text in each log.
struct FieldDifference {
    std::string name, inA, inB;
    bool operator==(const FieldDifference&) const = default;
};

std::vector<FieldDifference> compareRecords(const LogRecord& a, const LogRecord& b, bool registersOnly);

enum class DiffResult { Same = 0, Different = 1, Error = 2 };

// Compares the logs, printing `heading` and then what differs to `out`. The heading waits until both
// logs have given their first record (or ended), so a file that is not a log prints nothing. Error when
// either log is malformed: the reader in the Malformed state says what is wrong.
DiffResult diffLogs(LogReader& a, LogReader& b, const DiffOptions& options, std::string_view heading,
                    std::ostream& out);

}  // namespace ferrox::trace
