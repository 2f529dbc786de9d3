// One record of an execution log as ferrox writes it: the instruction line, the registers and flags
// after the instruction, and every memory cell the record shows, in the order the log shows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ferrox::trace {

struct Cell {
    uint16_t address = 0;
    uint8_t value = 0;
    bool operator==(const Cell&) const = default;
};

// The register line's values. The flags E F H I N Z V C are packed as in CC, E in bit 7.
struct Registers {
    uint16_t EA = 0, PC = 0, X = 0, Y = 0, U = 0, S = 0;
    uint8_t A = 0, B = 0, DP = 0, CC = 0;
    bool operator==(const Registers&) const = default;
};

inline constexpr char kFlagNames[] = "EFHINZVC";

struct LogRecord {
    uint64_t number = 0;  // 1 for the first record of the log
    uint16_t address = 0;
    std::string code;         // the code and operand as written: "8e|1029", "12"
    std::string description;  // the rest of the instruction line
    Registers registers;
    // The X, Y and U neighbourhoods, the stack, the watched cells, the I/O cells and the three monitor
    // buffers, in that order; the watched cells are cells[watchBegin, watchEnd).
    std::vector<Cell> cells;
    std::size_t watchBegin = 0, watchEnd = 0;
};

// The mnemonic: the description's first word ("ldx" of "ldx #$hhhh (Immediate)").
std::string mnemonicOf(const LogRecord& record);

// The instruction line as the log writes it after ">>>": "1000  8e|1029  ldx #$hhhh (Immediate)".
std::string instructionLine(const LogRecord& record);

}  // namespace ferrox::trace
