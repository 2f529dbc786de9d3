// stats: the counts of the loop program's log, as aligned text, with the listing's source lines.
#include "tracetool/stats.h"

#include <sstream>
#include <string>

#include "log_fixture.h"

namespace ferrox::trace {
namespace {

using testing::LogFixture;

std::string statsOf(const std::string& text, const ListingSource& listing = {}) {
    LogReader reader;
    openLogText(reader, text);
    LogStats stats;
    EXPECT_TRUE(gatherStats(reader, stats));
    std::ostringstream out;
    printStats(stats, listing, "loop.log", out);
    return out.str();
}

TEST_F(LogFixture, CountsAsAlignedText) {
    ListingSource listing;
    listing.lines[0x1007] = "LOOP    STA     ,X";
    EXPECT_EQ(statsOf(loopLog(), listing),
              "loop.log: 18 records at 10 distinct addresses\n"
              "\n"
              "busiest addresses\n"
              "  address  records      %  source\n"
              "  1007           3   16.7  LOOP    STA     ,X\n"
              "  1009           3   16.7\n"
              "  100a           3   16.7\n"
              "  100b           3   16.7\n"
              "  1000           1    5.6\n"
              "  1003           1    5.6\n"
              "  1005           1    5.6\n"
              "  100d           1    5.6\n"
              "  1011           1    5.6\n"
              "  1013           1    5.6\n"
              "\n"
              "records per mnemonic\n"
              "  mnemonic  records      %\n"
              "  bne             3   16.7\n"
              "  decb            3   16.7\n"
              "  inca            3   16.7\n"
              "  sta             3   16.7\n"
              "  lda             1    5.6\n"
              "  ldb             1    5.6\n"
              "  lds             1    5.6\n"
              "  ldx             1    5.6\n"
              "  nop             1    5.6\n"
              "  pshs            1    5.6\n");
}

TEST_F(LogFixture, AtMostTwentyBusiestAddresses) {
    // 25 NOPs in a row: 25 addresses, one record each.
    const std::string text = writtenLog(std::vector<uint8_t>(25, 0x12), 25);
    const std::string out = statsOf(text);
    EXPECT_NE(out.find("25 records at 25 distinct addresses"), std::string::npos);
    EXPECT_NE(out.find("\n  1013 "), std::string::npos) << out;
    EXPECT_EQ(out.find("\n  1014 "), std::string::npos) << "the 21st address is not listed";
}

TEST_F(LogFixture, CutAndEmptyLogs) {
    const std::string log = loopLog();
    const std::string cut = testing::firstRecords(log, 4) + "\n>>>1009  4c  in";
    const std::string head =
        "loop.log: 4 records at 4 distinct addresses\n"
        "loop.log was cut in the middle of record 5; its 4 whole records are counted\n\n"
        "busiest addresses\n";
    EXPECT_EQ(statsOf(cut).substr(0, head.size()), head);
    EXPECT_EQ(statsOf(""), "loop.log: 0 records at 0 distinct addresses\n");
}

TEST_F(LogFixture, ListingSourceLines) {
    writeFile("p.lst",
              "* ferrox-asm listing of p.asm\n"
              "    6 =1000                               ORG     $1000\n"
              "    7        1000 8e 10 29        START   LDX     #TABLE          X walks the table   \n"
              "    8        1003 c6 10                   LDB     #COUNT\n"
              "   25        1029 10 20 30 40 50  TABLE   FCB     $10,$20,$30,$40,$50,$60,$70,$80\n"
              "             102e 60 70 80\n"
              "*      1005 4f                      CLRA\n"
              "    9        1003 12                      NOP\n");
    const ListingSource listing = readListingSource(path("p.lst"));
    EXPECT_EQ(sourceLine(listing, 0x1000), "START   LDX     #TABLE          X walks the table");
    EXPECT_EQ(sourceLine(listing, 0x1003), "        LDB     #COUNT") << "the first line of an address wins";
    EXPECT_EQ(sourceLine(listing, 0x1029), "TABLE   FCB     $10,$20,$30,$40,$50,$60,$70,$80");
    EXPECT_EQ(sourceLine(listing, 0x102e), "") << "a continuation line has no source";
    EXPECT_EQ(sourceLine(listing, 0x1005), "") << "a '*' line is skipped";
    EXPECT_TRUE(readListingSource(path("missing.lst")).lines.empty());
    EXPECT_TRUE(readListingSource(folder.string()).lines.empty());
}

}  // namespace
}  // namespace ferrox::trace
