// The ferrox-trace command line: view, diff, stats and export over execution logs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ferrox::trace {

// Runs one command; returns the exit status: 0 done (diff: the logs are the same), 1 the logs differ,
// 2 bad usage or bad input, said in one line on `err`.
int runTraceCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace ferrox::trace
