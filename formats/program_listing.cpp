#include "formats/program_listing.h"

#include "core/hex_text.h"
#include "formats/listing_columns.h"

namespace ferrox {
namespace {

std::string fileName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// The line number in columns 1-5, or 0 on a continuation line.
int lineNumber(std::string_view line) {
    int number = 0;
    for (std::size_t k = 0; k < listing::kNumberWidth && k < line.size(); ++k)
        if (line[k] >= '0' && line[k] <= '9') number = number * 10 + (line[k] - '0');
    return number;
}

// The pairs of hexadecimal digits in the line's bytes column.
int bytesShown(std::string_view line) {
    if (line.size() < listing::kBytesColumn) return 0;
    const std::string_view field =
        line.substr(listing::kBytesColumn - 1, listing::kSourceColumn - listing::kBytesColumn);
    int count = 0;
    for (std::size_t k = 0; k + 1 < field.size(); ++k)
        if (hex::digitValue(field[k]) >= 0 && hex::digitValue(field[k + 1]) >= 0 &&
            (k + 2 >= field.size() || field[k + 2] == ' ')) {
            ++count;
            ++k;
        }
    return count;
}

}  // namespace

ProgramListing readProgramListing(std::istream& in) {
    ProgramListing program;
    std::vector<std::string> files;  // the file being listed, and the ones that include it
    bool inSymbols = false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string_view text = line;
        if (inSymbols) {
            if (const auto symbol = listing::readSymbolLine(text)) {
                program.symbols.emplace(symbol->name, symbol->value);
                if (symbol->kind == "label") program.labels.emplace(symbol->value, symbol->name);
            }
            continue;
        }
        if (text == listing::kSymbolsHeading) {
            inSymbols = true;
        } else if (text.starts_with(listing::kStartAddressNote)) {
            if (const auto start = hex::value(text.substr(listing::kStartAddressNote.size())))
                program.start = uint16_t(*start);
        } else if (text.starts_with(listing::kTitle)) {
            std::string_view name = text.substr(listing::kTitle.size());
            name = name.substr(0, name.find(" ("));  // options follow the name
            files.assign(1, fileName(name));
        } else if (text.starts_with("* ") && text.substr(2).starts_with(listing::kIncludeNote)) {
            files.push_back(fileName(text.substr(2 + listing::kIncludeNote.size())));
        } else if (text.starts_with("* ") && text.substr(2).starts_with(listing::kEndOfNote)) {
            if (files.size() > 1) files.pop_back();
        } else if (!listing::isNote(text)) {
            const auto address = listing::listedAddress(text);
            const int number = lineNumber(text);
            if (!address || number == 0 || program.places.contains(*address)) continue;
            std::string source(listing::sourceText(text));
            while (!source.empty() && source.back() == ' ') source.pop_back();
            program.places.emplace(
                *address, SourcePlace{files.empty() ? "" : files.back(), number, source, bytesShown(text)});
        }
    }
    return program;
}

}  // namespace ferrox
