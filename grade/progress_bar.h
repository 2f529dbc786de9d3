// Progress on a terminal: "[#####.....]  5/12 graded", redrawn in place on standard error.
#pragma once

#include <cstddef>
#include <string>

namespace ferrox::grade {

// The line for `done` of `total`, without the carriage return that redraws it.
std::string progressLine(std::size_t done, std::size_t total);

}  // namespace ferrox::grade
