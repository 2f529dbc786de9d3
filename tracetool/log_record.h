// One record of an execution log as ferrox writes it: the instruction line, the registers and flags
// after the instruction, and every memory cell the record shows, in the order the log shows them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/log_layout.h"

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
using loglayout::kFlagNames;

// The cells that the log shows together: a register's neighbourhood, the stack, the watched cells, the
// I/O cells or one monitor buffer, under the title a tool shows them with.
struct CellGroup {
    enum class Kind : uint8_t { Neighbourhood, Stack, Watched, IO, Buffer };
    Kind kind = Kind::Watched;
    std::string_view title;  // static text: "X=", "stack from S=", "watch list", "I/O", "lrdbf", ...
    // The register the group is shown around ('X', 'Y', 'U' or 'S'; 0 for none) and its value: the
    // value follows the title, and the cell at it is the register's.
    char anchor = 0;
    uint16_t mark = 0;
    uint32_t begin = 0, end = 0;  // the group's cells are the record's cells[begin, end)
    bool operator==(const CellGroup&) const = default;
};

// The title with the register's value after it when the group has one: "X=1029", "I/O".
std::string groupTitle(const CellGroup& group);

struct LogRecord {
    uint64_t number = 0;  // 1 for the first record of the log
    uint16_t address = 0;
    std::string code;         // the code and operand as written: "8e|1029", "12"
    std::string description;  // the rest of the instruction line, its 0x81 0x40 shown as a space
    Registers registers;
    // The X, Y and U neighbourhoods, the stack, the watched cells, the I/O cells and the three monitor
    // buffers, in that order, as the groups say.
    std::vector<Cell> cells;
    std::vector<CellGroup> groups;
};

// The group of the watched cells (every record has one, perhaps empty).
const CellGroup& watchedGroup(const LogRecord& record);

// The mnemonic: the description's first word ("ldx" of "ldx #$hhhh (Immediate)").
std::string mnemonicOf(const LogRecord& record);

// The instruction line as the log writes it after ">>>", with the description as the reader gives it:
// "1000  8e|1029  ldx #$hhhh (Immediate)".
std::string instructionLine(const LogRecord& record);

}  // namespace ferrox::trace
