// What ferrox takes from its environment: where to find the monitor's image, how large a trace log may
// grow, how many instructions a run may execute and whether lines read are echoed. Read once at start,
// before the board runs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ferrox {

struct Settings {
    std::string romFile;  // FERROX_ROM: the monitor image when kernrom.obj is not here
    // Where kernrom.obj is looked for after FERROX_ROM, in order: the build's run folder when this
    // ferrox is the build's own, the installed share/ferrox; only those that exist.
    std::vector<std::string> sharedFolders;
    // FERROX_LOG_LIMIT in bytes; 0: no limit. A runaway traced writes hundreds of megabytes a second:
    // the default stays well inside a lab account's quota.
    uint64_t logLimit = 100ull << 20;
    std::string logLimitText = "100M";  // the limit as written, for the console
    uint64_t maxSteps = 0;              // FERROX_MAX_STEPS; 0: no limit
    bool echo = false;                  // FERROX_ECHO=1 or --echo: lines read from a file or pipe are shown
};

// A count as the variables take it: decimal digits with an optional K, M or G (either case) for
// 1024, 1024^2 or 1024^3. Nothing when the text is not one, or too large.
std::optional<uint64_t> parseCount(std::string_view text);

// Reads FERROX_ROM, FERROX_LOG_LIMIT, FERROX_MAX_STEPS and FERROX_ECHO through `lookup` (getenv in the
// program); an unset or empty variable keeps its default. False, with one line on `errors`, when a value
// is not a count, or FERROX_ECHO neither 0 nor 1.
bool readSettings(const std::function<const char*(const char*)>& lookup, Settings& settings,
                  std::ostream& errors);

}  // namespace ferrox
