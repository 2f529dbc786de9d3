// --cells: the memory cells a session's result is judged by, read at the end of each run through the
// monitor's own d command, which the grader puts in front of the session's Q.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ferrox::grade {

// One item of the list: a hexadecimal address or range (1039, 1039-103a), or one of the program's
// names (RESULT, RESULT+1), which ferrox knows after S.
struct CellRange {
    std::string start;  // as written: what d is given
    int count = 1;      // cells from there, at most one dump's 256
    bool hexadecimal = false;
};

// "ADDR[-ADDR],..." as a list of ranges; nothing, with `error` set, when an item is not one.
std::optional<std::vector<CellRange>> parseCellList(const std::string& text, std::string& error);

// The d lines that show the cells, each with its newline.
std::string cellDumpCommands(const std::vector<CellRange>& cells);

// A transcript parted at the grader's first d line: the session's own output, and one line per
// cell, "1039: 08" ("1039: ??" when the dump did not show it).
struct CellReading {
    std::string output;
    std::string cells;
};

CellReading readCells(const std::string& transcript, const std::vector<CellRange>& cells);

}  // namespace ferrox::grade
