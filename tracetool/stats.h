// ferrox-trace stats: how many records, at how many addresses, the cycles they took and the time at a
// clock rate, the busiest addresses by records and by cycles, and the records and cycles per mnemonic.
// It keeps two counts per address and per mnemonic, whatever the log's length.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tracetool/listing_source.h"
#include "tracetool/log_reader.h"

namespace ferrox::trace {

constexpr std::size_t kBusiestShown = 20;
// A 6809 has fewer than 150 mnemonics; past this many different ones the rest are counted as "(other)",
// so that a strange log cannot make the table grow without end.
constexpr std::size_t kMaxMnemonics = 1024;

struct Tally {
    uint64_t records = 0;
    uint64_t cycles = 0;
};

struct LogStats {
    uint64_t records = 0;
    uint64_t cycles = 0;
    uint64_t uncounted = 0;  // records of codes the processor refuses, which have no count
    bool cut = false;        // the log ends in the middle of record records + 1
    std::vector<Tally> perAddress = std::vector<Tally>(0x10000);
    std::map<std::string, Tally> perMnemonic;
};

// Counts every record; false, with the reader's error, when the log is malformed.
bool gatherStats(LogReader& reader, LogStats& stats);

// The counts as aligned text, the source line beside each busy address when `listing` has it; the
// time of the cycles at `megahertz`.
void printStats(const LogStats& stats, const ListingSource& listing, const std::string& name,
                double megahertz, std::ostream& out);

// "612 µs", "1.235 ms", "2.5 s": the time `cycles` take at `megahertz`.
std::string durationText(uint64_t cycles, double megahertz);

}  // namespace ferrox::trace
