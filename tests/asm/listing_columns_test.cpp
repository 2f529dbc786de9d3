// The listing as ferrox-asm writes it, read through the column definition that ferrox's and
// ferrox-trace's readers share: each source line's address and text are where the columns say.
#include "formats/listing_columns.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "asm/listing_writer.h"
#include "formats/listing.h"
#include "tests/asm/assemble_text.h"

namespace ferrox::assembler::testing {
namespace {

struct Row {
    std::string address, source;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << '[' << r.address << "|" << r.source << ']';
}

TEST(ListingColumns, EachSourceLineReadBackThroughTheColumns) {
    const Assembly a = assembleText(
        "value equ $1234\n"
        " org $1000\n"
        "start ldx #value\n"
        "\tlda ,x ; a tab first\n"
        "* a comment line\n"
        " fcb 1,2,3,4,5,6,7\n"
        " rts\n"
        " end start\n");
    ASSERT_EQ(allMessages(a), "");
    const std::string text = listingText(a, "t.asm");
    std::vector<Row> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (listing::isNote(line)) continue;
        std::string source(listing::sourceText(line));
        rows.push_back({std::string(listing::addressField(line)), source});
    }
    const std::vector<Row> kRows = {
        {"    ", "value equ $1234"},
        {"    ", " org $1000"},
        {"1000", "start ldx #value"},
        {"1003", "        lda ,x ; a tab first"},
        {"    ", "* a comment line"},
        {"1005", " fcb 1,2,3,4,5,6,7"},
        {"100a", ""},  // the bytes after the first five, on a line of their own
        {"100c", " rts"},
        {"    ", " end start"},
    };
    EXPECT_EQ(rows, kRows) << text;

    std::istringstream in(text);
    EXPECT_EQ(readListing(in), (std::vector<uint16_t>{0x1000, 0x1003, 0x1005, 0x100a, 0x100c}));
}

// With cycles, an instruction's line carries its count where a directive's carries its value; nothing
// else of any line changes, so both readers read the same addresses and source text.
TEST(ListingColumns, CyclesStandInTheValueColumnsOfInstructionLines) {
    const Assembly a = assembleText(
        " org $1000\n"
        "count equ 3\n"
        "start lda #count\n"
        " ldd $2000\n"
        " sta 1,x\n"
        " cmpd [$2000]\n"
        " lbeq start\n"
        " beq start\n"
        " pshs a,b,x\n"
        " puls d,x,y,u,pc\n"
        " rti\n"
        " fcb 1,2,3,4,5,6,7\n"
        " sync\n"
        " end start\n");
    const std::string plain = listingText(a, "t.asm");
    const std::string counted = listingText(a, "t.asm", true);
    std::istringstream plainLines(plain), countedLines(counted);
    std::vector<std::string> counts;
    for (std::string p, c; std::getline(plainLines, p) && std::getline(countedLines, c);) {
        if (listing::isNote(c)) {
            EXPECT_EQ(c, p);
            continue;
        }
        counts.push_back(c.substr(listing::kCyclesColumn - 1, listing::kCyclesWidth));
        EXPECT_EQ(listing::addressField(c), listing::addressField(p)) << c;
        EXPECT_EQ(listing::sourceText(c), listing::sourceText(p)) << c;
        EXPECT_EQ(c.substr(0, listing::kCyclesColumn - 1), p.substr(0, listing::kCyclesColumn - 1)) << c;
    }
    const std::vector<std::string> kCounts = {
        "=1000",  // org: a value, not a count
        "=0003",  // equ
        "2    ",  // lda #
        "6    ",  // ldd extended
        "4+1  ",  // sta 1,x: 5-bit offset
        "7+5  ",  // cmpd [n]: extended indirect
        "5(6) ",  // lbeq: 6 when taken
        "3    ",  // beq
        "5+4  ",  // pshs a,b,x: four bytes
        "5+10 ",  // puls d,x,y,u,pc: ten bytes
        "6(15)",  // rti: 15 with E set
        "     ",  // fcb: data
        "     ",  // the rest of the fcb's bytes
        "     ",  // sync: the processor does not run it
        "=1000",  // end
    };
    EXPECT_EQ(counts, kCounts) << counted;
    std::istringstream a1(plain), a2(counted);
    EXPECT_EQ(readListing(a2), readListing(a1));
}

}  // namespace
}  // namespace ferrox::assembler::testing
