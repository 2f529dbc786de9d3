#include "formats/listing.h"

#include <string>

#include "core/hex_text.h"
#include "core/memory_map.h"
#include "formats/field_lines.h"

namespace ferrox {

std::vector<uint16_t> readListing(std::istream& in) {
    std::vector<uint16_t> addresses;
    std::string line;
    unsigned long previous = 0;
    while (readFieldLine(in, kListingLineWidth, line)) {
        if (listing::isNote(line)) continue;
        // Compared unsigned, so a negative field lands above the user area and is skipped.
        const unsigned long value = static_cast<unsigned long>(hexField(listing::addressField(line)));
        if (value < monitor::kUserAreaStart || value > monitor::kUserAreaEnd || value == previous) continue;
        addresses.push_back(uint16_t(value));
        previous = value;
    }
    return addresses;
}

std::vector<uint16_t> readWatchList(std::istream& in) {
    std::vector<OddWatchLine> odd;
    return readWatchList(in, odd);
}

namespace {

bool isFourHexDigits(std::string_view text) {
    if (text.size() != 4) return false;
    for (const char c : text)
        if (hex::digitValue(c) < 0) return false;
    return true;
}

}  // namespace

std::vector<uint16_t> readWatchList(std::istream& in, std::vector<OddWatchLine>& odd) {
    std::vector<uint16_t> addresses;
    std::string field;
    OddWatchLine fileLine{1, {}, {}, false};
    bool endsFileLine = false;
    while (readFieldLine(in, kWatchLineWidth, field, endsFileLine)) {
        addresses.push_back(uint16_t(hexField(columns(field, 1, 4))));
        fileLine.text += field;
        fileLine.watches.push_back(addresses.back());
        if (!endsFileLine) continue;
        if (!isFourHexDigits(fileLine.text)) odd.push_back(fileLine);
        fileLine = {fileLine.number + 1, {}, {}, false};
    }
    // What the last line has after its last whole field is not read when no newline ends it.
    fileLine.text += field;
    fileLine.unended = true;
    if (!fileLine.text.empty()) odd.push_back(fileLine);
    return addresses;
}

std::string oddWatchLineWarning(const std::string& file, const OddWatchLine& line) {
    std::string text =
        file + ":" + std::to_string(line.number) + ": warning: \"" + line.text + "\" " +
        (line.unended ? "has no newline at the end of the file" : "is not four hexadecimal digits") +
        "; the line watches";
    if (line.watches.empty()) return text + " nothing";
    for (const uint16_t a : line.watches) text += " " + hex::text(a, 4);
    return text;
}

}  // namespace ferrox
