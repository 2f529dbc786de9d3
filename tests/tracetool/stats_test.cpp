// stats: the counts of the loop program's log, as aligned text, with the listing's source lines.
#include "tracetool/stats.h"

#include <sstream>
#include <string>

#include "log_fixture.h"

namespace ferrox::trace {
namespace {

using testing::LogFixture;

std::string statsOf(const std::string& text, const ListingSource& listing = {}, double megahertz = 1) {
    LogReader reader;
    openLogText(reader, text);
    LogStats stats;
    EXPECT_TRUE(gatherStats(reader, stats));
    std::ostringstream out;
    printStats(stats, listing, "loop.log", megahertz, out);
    return out.str();
}

TEST_F(LogFixture, CountsAsAlignedText) {
    ListingSource listing;
    listing.lines[0x1007] = "LOOP    STA     ,X";
    // The cycles by hand: ldx # 3, lda # 2, ldb # 2, three rounds of sta ,X 4, inca 2, decb 2, bne 3,
    // then lds # 4, pshs a 5+1, nop 2: 52.
    EXPECT_EQ(statsOf(loopLog(), listing),
              "loop.log: 18 records at 10 distinct addresses\n"
              "loop.log: 52 cycles, 52 µs at 1 MHz\n"
              "\n"
              "busiest addresses\n"
              "  address  records      %  cycles      %  source\n"
              "  1007           3   16.7      12   23.1  LOOP    STA     ,X\n"
              "  1009           3   16.7       6   11.5\n"
              "  100a           3   16.7       6   11.5\n"
              "  100b           3   16.7       9   17.3\n"
              "  1000           1    5.6       3    5.8\n"
              "  1003           1    5.6       2    3.8\n"
              "  1005           1    5.6       2    3.8\n"
              "  100d           1    5.6       4    7.7\n"
              "  1011           1    5.6       6   11.5\n"
              "  1013           1    5.6       2    3.8\n"
              "\n"
              "busiest addresses by cycles\n"
              "  address  cycles      %  records      %  source\n"
              "  1007         12   23.1        3   16.7  LOOP    STA     ,X\n"
              "  100b          9   17.3        3   16.7\n"
              "  1009          6   11.5        3   16.7\n"
              "  100a          6   11.5        3   16.7\n"
              "  1011          6   11.5        1    5.6\n"
              "  100d          4    7.7        1    5.6\n"
              "  1000          3    5.8        1    5.6\n"
              "  1003          2    3.8        1    5.6\n"
              "  1005          2    3.8        1    5.6\n"
              "  1013          2    3.8        1    5.6\n"
              "\n"
              "records per mnemonic\n"
              "  mnemonic  records      %  cycles      %\n"
              "  bne             3   16.7       9   17.3\n"
              "  decb            3   16.7       6   11.5\n"
              "  inca            3   16.7       6   11.5\n"
              "  sta             3   16.7      12   23.1\n"
              "  lda             1    5.6       2    3.8\n"
              "  ldb             1    5.6       2    3.8\n"
              "  lds             1    5.6       4    7.7\n"
              "  ldx             1    5.6       3    5.8\n"
              "  nop             1    5.6       2    3.8\n"
              "  pshs            1    5.6       6   11.5\n");
}

TEST_F(LogFixture, TheTimeAtAClockRate) {
    const std::string at2 = statsOf(loopLog(), {}, 2);
    EXPECT_EQ(at2.substr(0, at2.find("\n\n")),
              "loop.log: 18 records at 10 distinct addresses\nloop.log: 52 cycles, 26 µs at 2 MHz");
    struct Case {
        uint64_t cycles;
        double megahertz;
        const char* text;
    };
    const Case kCases[] = {
        {52, 1, "52 µs"},       {1000, 1, "1 ms"},   {1234, 1, "1.234 ms"}, {2500000, 1, "2.5 s"},
        {1, 1.79, "0.5587 µs"}, {8000000, 2, "4 s"}, {0, 1, "0 µs"},
    };
    for (const Case& c : kCases) EXPECT_EQ(durationText(c.cycles, c.megahertz), c.text) << c.cycles;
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
        "loop.log was cut in the middle of record 5; its 4 whole records are counted\n"
        "loop.log: 11 cycles, 11 µs at 1 MHz\n\n"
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
