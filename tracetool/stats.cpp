#include "tracetool/stats.h"

#include <algorithm>
#include <cstdio>

#include "core/hex_text.h"
#include "tracetool/record_cycles.h"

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

std::string plural(uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

struct Widths {
    std::size_t records, cycles;
};

// "  records      %   cycles      %", in the widths of the columns.
std::string countHeadings(const Widths& w, bool cyclesFirst) {
    const std::string records = padded("records", w.records, true) + "      %";
    const std::string cycles = padded("cycles", w.cycles, true) + "      %";
    return cyclesFirst ? cycles + "  " + records : records + "  " + cycles;
}

std::string countColumns(const Tally& t, const LogStats& stats, const Widths& w, bool cyclesFirst) {
    const std::string records =
        padded(std::to_string(t.records), w.records, true) + "  " + percent(t.records, stats.records);
    const std::string cycles =
        padded(std::to_string(t.cycles), w.cycles, true) + "  " + percent(t.cycles, stats.cycles);
    return cyclesFirst ? cycles + "  " + records : records + "  " + cycles;
}

void printBusiest(const LogStats& stats, const ListingSource& listing, const Widths& w, bool byCycles,
                  std::ostream& out) {
    std::vector<uint16_t> addresses;
    for (uint32_t a = 0; a < stats.perAddress.size(); ++a)
        if (stats.perAddress[a].records) addresses.push_back(uint16_t(a));
    // Busiest first; among equals, the lower address first.
    auto key = [&](uint16_t a) {
        return byCycles ? stats.perAddress[a].cycles : stats.perAddress[a].records;
    };
    std::stable_sort(addresses.begin(), addresses.end(),
                     [&](uint16_t a, uint16_t b) { return key(a) > key(b); });
    if (addresses.size() > kBusiestShown) addresses.resize(kBusiestShown);
    out << "\nbusiest addresses" << (byCycles ? " by cycles" : "") << "\n  address  "
        << countHeadings(w, byCycles) << "  source\n";
    for (uint16_t a : addresses) {
        std::string line = "  " + hex::text(a, 4) + "     " +
                           countColumns(stats.perAddress[a], stats, w, byCycles) + "  " +
                           sourceLine(listing, a);
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
}

}  // namespace

bool gatherStats(LogReader& reader, LogStats& stats) {
    LogRecord record;
    ReadResult result;
    while ((result = readRecord(reader, record)) == ReadResult::Record) {
        const std::optional<int> cycles = recordCycles(record);
        const uint64_t counted = cycles.value_or(0);
        ++stats.records;
        stats.cycles += counted;
        stats.uncounted += !cycles;
        Tally& at = stats.perAddress[record.address];
        ++at.records;
        at.cycles += counted;
        std::string mnemonic = mnemonicOf(record);
        if (stats.perMnemonic.size() >= kMaxMnemonics && !stats.perMnemonic.count(mnemonic))
            mnemonic = "(other)";
        Tally& of = stats.perMnemonic[mnemonic];
        ++of.records;
        of.cycles += counted;
    }
    stats.cut = result == ReadResult::Cut;
    return result != ReadResult::Malformed;
}

std::string durationText(uint64_t cycles, double megahertz) {
    const double microseconds = double(cycles) / megahertz;
    char text[48];
    if (microseconds < 1e3)
        std::snprintf(text, sizeof text, "%.4g µs", microseconds);
    else if (microseconds < 1e6)
        std::snprintf(text, sizeof text, "%.4g ms", microseconds / 1e3);
    else
        std::snprintf(text, sizeof text, "%.4g s", microseconds / 1e6);
    return text;
}

void printStats(const LogStats& stats, const ListingSource& listing, const std::string& name,
                double megahertz, std::ostream& out) {
    std::size_t distinct = 0;
    for (const Tally& t : stats.perAddress) distinct += t.records != 0;
    out << name << ": " << plural(stats.records, "record", "records") << " at "
        << (distinct == 1 ? "1 address" : std::to_string(distinct) + " distinct addresses") << '\n';
    if (stats.cut)
        out << name << " was cut in the middle of record " << stats.records + 1 << "; its " << stats.records
            << " whole records are counted\n";
    if (stats.records == 0) return;
    char rate[32];
    std::snprintf(rate, sizeof rate, "%g", megahertz);
    out << name << ": " << plural(stats.cycles, "cycle", "cycles") << ", "
        << durationText(stats.cycles, megahertz) << " at " << rate << " MHz\n";
    if (stats.uncounted)
        out << name << ": " << plural(stats.uncounted, "record", "records")
            << " of codes the processor refuses, with no count\n";

    const Widths w{std::max<std::size_t>(7, std::to_string(stats.records).size()),
                   std::max<std::size_t>(6, std::to_string(stats.cycles).size())};
    printBusiest(stats, listing, w, false, out);
    printBusiest(stats, listing, w, true, out);

    std::vector<std::pair<std::string, Tally>> mnemonics(stats.perMnemonic.begin(), stats.perMnemonic.end());
    std::stable_sort(mnemonics.begin(), mnemonics.end(),
                     [](const auto& a, const auto& b) { return a.second.records > b.second.records; });
    std::size_t nameWidth = 8;
    for (const auto& m : mnemonics) nameWidth = std::max(nameWidth, m.first.size());
    out << "\nrecords per mnemonic\n  " << padded("mnemonic", nameWidth, false) << "  "
        << countHeadings(w, false) << '\n';
    for (const auto& [mnemonic, tally] : mnemonics)
        out << "  " << padded(mnemonic, nameWidth, false) << "  " << countColumns(tally, stats, w, false)
            << '\n';
}

}  // namespace ferrox::trace
