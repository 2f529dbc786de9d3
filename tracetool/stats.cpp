#include "tracetool/stats.h"

#include <algorithm>
#include <cstdio>

#include "core/hex_text.h"

namespace ferrox::trace {
namespace {

std::string percent(uint64_t part, uint64_t whole) {
    char text[16];
    std::snprintf(text, sizeof text, "%5.1f", whole ? 100.0 * double(part) / double(whole) : 0.0);
    return text;
}

std::string padded(const std::string& text, std::size_t width, bool right) {
    if (text.size() >= width) return text;
    const std::string fill(width - text.size(), ' ');
    return right ? fill + text : text + fill;
}

}  // namespace

bool gatherStats(LogReader& reader, LogStats& stats) {
    LogRecord record;
    ReadResult result;
    while ((result = readRecord(reader, record)) == ReadResult::Record) {
        ++stats.records;
        ++stats.perAddress[record.address];
        std::string mnemonic = mnemonicOf(record);
        if (stats.perMnemonic.size() >= kMaxMnemonics && !stats.perMnemonic.count(mnemonic))
            mnemonic = "(other)";
        ++stats.perMnemonic[mnemonic];
    }
    stats.cut = result == ReadResult::Cut;
    return result != ReadResult::Malformed;
}

void printStats(const LogStats& stats, const ListingSource& listing, const std::string& name,
                std::ostream& out) {
    std::vector<uint16_t> addresses;
    for (uint32_t a = 0; a < stats.perAddress.size(); ++a)
        if (stats.perAddress[a]) addresses.push_back(uint16_t(a));
    out << name << ": " << stats.records << (stats.records == 1 ? " record" : " records") << " at "
        << addresses.size() << (addresses.size() == 1 ? " address" : " distinct addresses") << '\n';
    if (stats.cut)
        out << name << " was cut in the middle of record " << stats.records + 1 << "; its " << stats.records
            << " whole records are counted\n";
    if (stats.records == 0) return;

    // Busiest first; among equals, the lower address first.
    std::stable_sort(addresses.begin(), addresses.end(),
                     [&](uint16_t a, uint16_t b) { return stats.perAddress[a] > stats.perAddress[b]; });
    if (addresses.size() > kBusiestShown) addresses.resize(kBusiestShown);
    const std::size_t countWidth = std::max<std::size_t>(7, std::to_string(stats.records).size());
    out << "\nbusiest addresses\n  address  " << padded("records", countWidth, true) << "      %  source\n";
    for (uint16_t a : addresses) {
        std::string line = "  " + hex::text(a, 4) + "     " +
                           padded(std::to_string(stats.perAddress[a]), countWidth, true) + "  " +
                           percent(stats.perAddress[a], stats.records) + "  " + sourceLine(listing, a);
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }

    std::vector<std::pair<std::string, uint64_t>> mnemonics(stats.perMnemonic.begin(),
                                                            stats.perMnemonic.end());
    std::stable_sort(mnemonics.begin(), mnemonics.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::size_t nameWidth = 8;
    for (const auto& m : mnemonics) nameWidth = std::max(nameWidth, m.first.size());
    out << "\nrecords per mnemonic\n  " << padded("mnemonic", nameWidth, false) << "  "
        << padded("records", countWidth, true) << "      %\n";
    for (const auto& [mnemonic, count] : mnemonics)
        out << "  " << padded(mnemonic, nameWidth, false) << "  "
            << padded(std::to_string(count), countWidth, true) << "  " << percent(count, stats.records)
            << '\n';
}

}  // namespace ferrox::trace
