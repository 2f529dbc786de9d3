#include "tracetool/listing_source.h"

#include <sys/stat.h>

#include <fstream>

namespace ferrox::trace {
namespace {

constexpr std::size_t kAddressColumn = 13;  // columns 14-17, counted from 0
constexpr std::size_t kSourceColumn = 34;   // column 35

bool hexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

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
    ListingSource listing;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return listing;
    std::filebuf in;
    if (!in.open(path, std::ios::in | std::ios::binary)) return listing;
    for (std::string line; readLine(in, line, kSourceColumn + kMaxSourceLength);) {
        if (line.empty() || line[0] == '*' || line.size() <= kSourceColumn) continue;
        bool isAddress = true;
        for (std::size_t i = kAddressColumn; i < kAddressColumn + 4; ++i)
            isAddress = isAddress && hexDigit(line[i]);
        if (!isAddress) continue;
        const uint16_t address = uint16_t(std::stoul(line.substr(kAddressColumn, 4), nullptr, 16));
        std::string text = line.substr(kSourceColumn, kMaxSourceLength);
        const std::size_t last = text.find_last_not_of(" \t\r");
        if (last == std::string::npos) continue;
        text.resize(last + 1);
        listing.lines.emplace(address, std::move(text));
    }
    return listing;
}

const std::string& sourceLine(const ListingSource& listing, uint16_t address) {
    static const std::string kNone;
    const auto found = listing.lines.find(address);
    return found == listing.lines.end() ? kNone : found->second;
}

}  // namespace ferrox::trace
