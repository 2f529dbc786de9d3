#include "asm/listing_writer.h"

#include "core/cycle_counts.h"
#include "core/hex_text.h"

namespace ferrox::assembler {

namespace {

using listing::kBytesOnContinuation;
using listing::kBytesOnSourceLine;
using listing::kSourceColumn;
constexpr std::size_t kMaxContinuations = 16;

void appendLine(std::string& out, std::string line) {
    if (line.size() > kListingWidth) line.resize(kListingWidth);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
}

std::string hexBytes(const std::vector<uint8_t>& bytes, std::size_t from, std::size_t count) {
    std::string text;
    for (std::size_t k = from; k < bytes.size() && k < from + count; ++k) {
        if (k != from) text += ' ';
        hex::append(text, bytes[k], 2);
    }
    return text;
}

std::string expandTabs(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\t')
            out.append(8 - out.size() % 8, ' ');
        else
            out += c;
        if (out.size() > kListingWidth) break;
    }
    return out;
}

// The columns before the bytes: number, origin, value, address.
std::string prefix(int number, char origin, const std::optional<int64_t>& value,
                   const std::optional<uint16_t>& address) {
    using namespace listing;
    std::string text(kBytesColumn - 1, ' ');
    if (number > 0) {
        const std::string digits = std::to_string(number % 100000);
        text.replace(kNumberColumn - 1 + kNumberWidth - digits.size(), digits.size(), digits);
    }
    text[kOriginColumn - 1] = origin;
    if (value) {
        text[kValueColumn - 1] = '=';
        hex::put(&text[kValueColumn], uint32_t(*value & 0xFFFF), 4);
    }
    if (address) hex::put(&text[kAddressColumn - 1], *address, kAddressDigits);
    return text;
}

void appendSourceLine(std::string& out, const ListingLine& line, bool cycles) {
    std::string text = prefix(line.number, line.origin, line.value, line.address);
    if (cycles && line.instruction && !line.value) {
        const std::string count = cyclesText(line.bytes);
        text.replace(listing::kCyclesColumn - 1, count.size(), count);
    }
    text += hexBytes(line.bytes, 0, kBytesOnSourceLine);
    text.resize(kSourceColumn - 1, ' ');
    text += expandTabs(line.text);
    appendLine(out, text);

    std::size_t shown = kBytesOnSourceLine;
    for (std::size_t k = 0; shown < line.bytes.size() && k < kMaxContinuations; ++k) {
        const uint16_t address = uint16_t(*line.address + shown);
        appendLine(out,
                   prefix(0, ' ', std::nullopt, address) + hexBytes(line.bytes, shown, kBytesOnContinuation));
        shown += kBytesOnContinuation;
    }
    if (shown < line.bytes.size())
        appendLine(out, "*                 ... " + std::to_string(line.bytes.size() - shown) + " more bytes");
}

const char* kindName(SymbolKind kind) {
    switch (kind) {
        case SymbolKind::Label: return "label";
        case SymbolKind::Constant: return "equ";
        default: return "set";
    }
}

}  // namespace

std::string cyclesText(const std::vector<uint8_t>& bytes) {
    const std::optional<CycleCount> count = cycleCountOf(bytes.data(), bytes.size());
    if (!count) return "";
    std::string text = std::to_string(count->base);
    if (count->indexed) text += "+" + std::to_string(count->indexed);
    if (count->stacked) text += "+" + std::to_string(count->stacked);
    if (count->longer) text += "(" + std::to_string(count->longer) + ")";
    return text.substr(0, listing::kCyclesWidth);
}

std::string listingText(const Assembly& assembly, const std::string& sourceName, bool cycles) {
    std::string out;
    appendLine(out, std::string(listing::kTitle) + sourceName +
                        (assembly.as9 ? " (--as9: expressions left to right, forward references long)" : ""));
    for (const ListingLine& line : assembly.listing) {
        if (line.note) {
            if (!line.text.empty()) appendLine(out, "* " + line.text);
        } else {
            appendSourceLine(out, line, cycles);
        }
        for (const std::string& message : line.messages) appendLine(out, "*** " + message);
    }
    int errors = 0, warnings = 0;
    for (const Diagnostic& d : assembly.diagnostics) (d.severity == Severity::Error ? errors : warnings)++;
    appendLine(out, "* " + std::to_string(errors) + " errors, " + std::to_string(warnings) + " warnings");
    if (assembly.start)
        appendLine(out, std::string(listing::kStartAddressNote) + hex::text(*assembly.start, 4));
    appendLine(out, std::string(listing::kSymbolsHeading));
    for (const auto& [name, symbol] : assembly.symbols)
        appendLine(out, listing::symbolLine(name, uint16_t(symbol.value & 0xFFFF), kindName(symbol.kind)));
    return out;
}

}  // namespace ferrox::assembler
