// Every register, the packed flags, EA and the description number of a processor on one line, so that a
// comparison of two processors shows every difference at once.
#pragma once

#include <cstdio>
#include <string>

#include "core/cpu.h"

namespace ferrox::testing {

inline std::string registerText(const Cpu& c) {
    char line[128];
    std::snprintf(line, sizeof line,
                  "A=%02x B=%02x DP=%02x CC=%02x X=%04x Y=%04x U=%04x S=%04x PC=%04x EA=%04x d=%u", c.A, c.B,
                  c.DP, packCC(c), c.X, c.Y, c.U, c.S, c.PC, c.EA, unsigned(c.description));
    return line;
}

}  // namespace ferrox::testing
