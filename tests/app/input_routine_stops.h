// The stops in the monitor's input routine that the debugger tests try, piped and on a terminal: every
// instruction of the routine, and whether a stop there comes before the routine has found the line
// typed for the program (it is then typed after c) or after it (typed before the stop).
#pragma once

namespace ferrox::testing {

// A program that reads two characters and prints each.
inline constexpr const char* kEchoTwo =
    "        INCLUDE \"board.inc\"\n"
    "        ORG     $1000\n"
    "        JSR     GETCH\n"
    "        JSR     PUTCH\n"
    "        JSR     GETCH\n"
    "        JSR     PUTCH\n"
    "        RTS\n";

struct InputRoutineStop {
    const char* address;
    bool beforeInput;
};

// $FDF5 is left out: it runs only when the read pointer wraps round the ring.
inline constexpr InputRoutineStop kInputRoutineStops[] = {
    {"fde3", true},  {"fde5", true},  {"fde6", true},  {"fde9", true},  {"fdec", true}, {"fdee", false},
    {"fdf0", false}, {"fdf3", false}, {"fdf8", false}, {"fdfb", false}, {"fdfd", true}, {"fdff", true}};

}  // namespace ferrox::testing
