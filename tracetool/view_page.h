// ferrox-trace view: one self-contained HTML page of a log. The page's own files (page.html, page.css,
// page.js beside this file) are built into the program; the records go into the page as compact
// data that its script decodes:
//   - a table of the different instructions (address, code, description, source line, cycles or null
//     for a refused code), in JSON; a branch taken and not taken are two instructions when their
//     cycles differ. The total of the cycles is in the same JSON;
//   - a table of the different groups of cells that records show, as the log reader found them, in
//     JSON: [title, the register the group is shown around ("X", "Y", "U", "S" or ""), then each run
//     of consecutive addresses as its first address and its length]. In a group shown around a
//     register the first addresses are counted from the register's value in the record, which follows
//     the title and whose cell is marked;
//   - per record, in base64: the instruction's number in that table, then a mask of the registers
//     that changed since the record before (bit 0 EA, 1 PC, 2 A, 3 B, 4 X, 5 Y, 6 U, 7 S, 8 DP, 9 CC;
//     bit 10: memory cells follow; bit 11: the groups shown change) and their new values (big-endian
//     words, bytes), then the count of cells and each cell as address word and value byte, then the
//     groups: how many the record shows, a mask of the places (0 the first group) whose group differs
//     from the one last written there, and for each of those the group's number. Numbers of variable
//     size are unsigned LEB128. A cell is written only when the log shows it for the first time or
//     with a value other than the one it last showed, so the page finds the value of any shown cell of
//     any record from the latest change at or before that record; the groups likewise.
// The page is written while the log is read: the writer keeps one record, the value last shown for
// each of the 65,536 addresses and the table of different instructions (at most kMaxInstructions).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "tracetool/listing_source.h"
#include "tracetool/log_reader.h"

namespace ferrox::trace {

constexpr std::size_t kMaxInstructions = 1 << 20;

// The page's files as the build embedded them.
struct PageFiles {
    std::string_view html, css, js;
};
PageFiles embeddedPage();

struct ViewSummary {
    uint64_t records = 0;
    bool cut = false;
};

// Writes the page of the log that `reader` reads into `out`. False, with `error` set, when the log is
// malformed or has too many different instructions; false with `error` empty when a write failed.
bool writeViewPage(LogReader& reader, const ListingSource& listing, const std::string& title, std::FILE* out,
                   ViewSummary& summary, std::string& error);

// The same with the page files given, for the tests.
bool writeViewPage(LogReader& reader, const ListingSource& listing, const std::string& title, std::FILE* out,
                   ViewSummary& summary, std::string& error, const PageFiles& page);

}  // namespace ferrox::trace
