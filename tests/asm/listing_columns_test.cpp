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

}  // namespace
}  // namespace ferrox::assembler::testing
