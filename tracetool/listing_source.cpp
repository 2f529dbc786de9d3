#include "tracetool/listing_source.h"

#include <sys/stat.h>

#include <fstream>
#include <string_view>

#include "formats/listing_columns.h"

namespace ferrox::trace {
namespace {

// One line, of which at most `limit` characters are kept, so that a file without newlines cannot fill
// the memory. False at the end of the file.
bool readLine(std::streambuf& in, std::string& line, std::size_t limit) {
    line.clear();
    int c = in.sbumpc();
    if (c == std::char_traits<char>::eof()) return false;
    for (; c != std::char_traits<char>::eof() && c != '\n'; c = in.sbumpc())
        if (line.size() < limit) line.push_back(char(c));
    return true;
}

}  // namespace

ListingSource readListingSource(const std::string& path) {
    ListingSource source;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return source;
    std::filebuf in;
    if (!in.open(path, std::ios::in | std::ios::binary)) return source;
    for (std::string line; readLine(in, line, listing::kSourceColumn - 1 + kMaxSourceLength);) {
        const auto address = listing::listedAddress(line);
        if (listing::isNote(line) || !address) continue;
        std::string_view text = listing::sourceText(line).substr(0, kMaxSourceLength);
        const std::size_t last = text.find_last_not_of(" \t\r");
        if (last == std::string_view::npos) continue;
        text = text.substr(0, last + 1);
        source.lines.emplace(*address, std::string(text));
    }
    return source;
}

const std::string& sourceLine(const ListingSource& listing, uint16_t address) {
    static const std::string kNone;
    const auto found = listing.lines.find(address);
    return found == listing.lines.end() ? kNone : found->second;
}

}  // namespace ferrox::trace
