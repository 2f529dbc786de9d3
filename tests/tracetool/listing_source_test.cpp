// ferrox-trace's listing reader on the listings the build's ferrox-asm wrote: every source text it
// takes is (the start of) a line of the program's source, and every user-area address it has is one
// that ferrox's own reader gives a traced run.
#include "tracetool/listing_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>

#include "formats/listing.h"

namespace ferrox::trace {
namespace {

// The source's lines as the listing shows them: tabs expanded, trailing blanks dropped.
std::set<std::string> sourceLines(const std::string& path) {
    std::set<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::string expanded;
        for (const char c : line)
            expanded.append(c == '\t' ? 8 - expanded.size() % 8 : 1, c == '\t' ? ' ' : c);
        expanded.erase(expanded.find_last_not_of(" \r") + 1);
        lines.insert(expanded);
    }
    return lines;
}

TEST(ListingSource, AgreesWithFerroxsReaderOnTheBuildsListings) {
    struct Case {
        std::string listing, source;
    };
    const std::string run = FERROX_RUN_FOLDER, bench = FERROX_BENCH_FOLDER;
    const std::string programs = std::string(FERROX_SOURCE_FOLDER) + "/bench/programs/";
    const Case kCases[] = {
        {run + "/hello.lst", run + "/hello.asm"},
        {run + "/sum.lst", run + "/sum.asm"},
        {run + "/key.lst", run + "/key.asm"},
        {bench + "/bubble.lst", programs + "bubble.asm"},
        {bench + "/muldiv.lst", programs + "muldiv.asm"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.listing);
        const ListingSource listing = readListingSource(c.listing);
        ASSERT_FALSE(listing.lines.empty());
        const std::set<std::string> source = sourceLines(c.source);
        std::ifstream in(c.listing);
        const std::vector<uint16_t> traced = readListing(in);
        const std::set<uint16_t> tracedSet(traced.begin(), traced.end());
        for (const auto& [address, text] : listing.lines) {
            // A line cut at the listing's width keeps its start. The bytes of a continuation line reach past
            // column 35 and are taken for its text, as the page has always shown them.
            const bool inSource = std::any_of(source.begin(), source.end(), [&](const std::string& line) {
                return line.rfind(text, 0) == 0;
            });
            const bool continuationBytes = text.find_first_not_of("0123456789abcdef ") == std::string::npos;
            EXPECT_TRUE(inSource || continuationBytes) << text;
            const bool userArea = address >= 0x1000 && address <= 0x7FFF;
            EXPECT_TRUE(!userArea || tracedSet.count(address)) << address;
        }
        EXPECT_NE(sourceLine(listing, traced.front()), "") << "the first traced address has its line";
    }
}

}  // namespace
}  // namespace ferrox::trace
