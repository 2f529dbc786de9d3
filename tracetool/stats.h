// ferrox-trace stats: how many records, at how many addresses, the busiest addresses and the records
// per mnemonic. It keeps one count per address and one per mnemonic, whatever the log's length.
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

struct LogStats {
    uint64_t records = 0;
    bool cut = false;  // the log ends in the middle of record records + 1
    std::vector<uint64_t> perAddress = std::vector<uint64_t>(0x10000);
    std::map<std::string, uint64_t> perMnemonic;
};

// Counts every record; false, with the reader's error, when the log is malformed.
bool gatherStats(LogReader& reader, LogStats& stats);

// The counts as aligned text, the source line beside each busy address when `listing` has it.
void printStats(const LogStats& stats, const ListingSource& listing, const std::string& name,
                std::ostream& out);

}  // namespace ferrox::trace
