// ferrox's command line. The board itself takes no arguments; --help and --version answer and end.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ferrox {

// The usage, what ferrox does, its environment and where it looks for the monitor (`shareFolder`
// being the installed share/ferrox).
std::string helpText(const std::string& shareFolder);

// Answers a non-empty command line: --help (to `out`, exit status 0), --version (likewise), anything
// else the usage on `errors` with exit status 2. Returns the exit status.
int answerArguments(const std::vector<std::string>& arguments, const std::string& shareFolder,
                    std::ostream& out, std::ostream& errors);

}  // namespace ferrox
