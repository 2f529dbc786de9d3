// The two files the board reads: the object program, loaded back through the object loader, and the
// listing, read back by the listing reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "asm/listing_writer.h"
#include "asm/object_writer.h"
#include "formats/listing.h"
#include "formats/object_program.h"
#include "tests/asm/assemble_text.h"

namespace ferrox::assembler::testing {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Code at 0x1000, a gap, data that crosses a 16-byte boundary, and a table that wraps past 0xFFFF.
constexpr const char* kProgram =
    " org $1000\n"
    "start ldx #$1234\n"
    " rts\n"
    " org $1020\n"
    " fcc /0123456789abcdefXYZ/\n"
    " org $fffa\n"
    " fdb 1,2,3,4,5\n";

TEST(ObjectFile, RoundTripThroughTheLoaderGivesEveryEmittedByte) {
    const Assembly a = assembleText(kProgram);
    ASSERT_EQ(allMessages(a), "");
    Memory memory;
    memory.bytes.fill(0x5A);
    std::istringstream in(objectText(a.image, a.written));
    loadObjectRecords(in, memory);
    for (unsigned address = 0; address < 0x10000; ++address) {
        if (!a.written[address]) continue;
        ASSERT_EQ(memory.bytes[address], a.image[address]) << std::hex << address;
    }
    EXPECT_EQ(memory.bytes[0x1000], 0x8E);
    EXPECT_EQ(memory.bytes[0xFFFF], 0x03);
    EXPECT_EQ(memory.bytes[0x0003], 0x05) << "the table wraps to 0x0000";
    EXPECT_EQ(memory.bytes[0x1004], 0x00) << "a record's bytes that are not emitted are 00";
    EXPECT_EQ(memory.bytes[0x1010], 0x5A) << "a block with no emitted byte has no record";
}

TEST(ObjectFile, RecordFormat) {
    const Assembly a = assembleText(kProgram);
    const std::vector<std::string> lines = linesOf(objectText(a.image, a.written));
    const std::vector<std::string> expected = {
        "@0000 00040005000000000000000000000000",   "@1000 8e12343900000000000000000000000000",
        "@1020 303132333435363738396162636465668a", "@1030 58595a0000000000000000000000000000",
        "@fff0 00000000000000000000000100020003",   "E",
    };
    ASSERT_EQ(lines.size(), expected.size());
    EXPECT_EQ(lines.back(), "E");
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        const std::string& line = lines[k];
        EXPECT_EQ(line.size(), 40u) << line;
        EXPECT_EQ(line.substr(0, 38), expected[k].substr(0, 38)) << line;
        EXPECT_EQ(line.find_first_of("ABCDEF"), std::string::npos) << line;
        // The checksum is the low byte of the sum of the address bytes and the data bytes.
        unsigned sum = 0;
        for (std::size_t col = 1; col < 38; col += 2) {
            if (col == 5) col = 6;
            sum += unsigned(std::stoul(line.substr(col, 2), nullptr, 16));
        }
        char checksum[8];
        std::snprintf(checksum, sizeof checksum, "%02x", sum & 0xFF);
        EXPECT_EQ(line.substr(38), checksum) << line;
    }
}

TEST(ObjectFile, AnEmptyProgramIsTheEndLineAlone) {
    const Assembly a = assembleText("* nothing\n");
    EXPECT_EQ(objectText(a.image, a.written), "E\n");
}

TEST(ObjectFile, Checksum) {
    const uint8_t bytes[16] = {0x8E, 0x12, 0x34, 0x39};
    EXPECT_EQ(recordChecksum(0x1000, bytes), uint8_t(0x10 + 0x8E + 0x12 + 0x34 + 0x39));
}

// Instructions only, between comments, EQUs, ORG, RMB, SETDP, a macro and an include: the listing
// reader must find exactly the instruction addresses.
TEST(ListingFile, ReaderFindsExactlyTheInstructionAddresses) {
    const std::string source =
        "* a listing test\n"
        "count equ $10\n"
        " org $2000\n"
        "buffer rmb 16\n"
        " setdp 0\n"
        "two macro\n"
        " inca\n"
        " incb\n"
        " endm\n"
        "start lda #count\n"
        "\tldx #buffer ; tab before the mnemonic\n"
        " two\n"
        " include \"part.asm\"\n"
        "loop deca\n"
        " bne loop\n"
        " lbra start\n"
        " end start\n";
    const Assembly a = assembleText(source, {{"part.asm", "* included\n nop\n"}});
    ASSERT_EQ(allMessages(a), "");
    std::istringstream in(listingText(a, "t.asm"));
    EXPECT_EQ(readListing(in),
              (std::vector<uint16_t>{0x2010, 0x2012, 0x2015, 0x2016, 0x2017, 0x2018, 0x2019, 0x201B}));
}

TEST(ListingFile, Columns) {
    const Assembly a = assembleText(
        "value equ $1234\n org $1000\nstart ldx #value  a comment\n fcb 1,2,3,4,5,6,7,8,9,10,11,12,13,14\n"
        " " +
        std::string(200, 'x') + "\n");
    const std::vector<std::string> lines = linesOf(listingText(a, "t.asm"));
    for (const std::string& line : lines) EXPECT_LE(line.size(), kListingWidth) << line;
    EXPECT_EQ(lines[0], "* ferrox-asm listing of t.asm");
    EXPECT_EQ(lines[1].substr(0, 5), "    1");
    EXPECT_EQ(lines[1].substr(6, 5), "=1234") << "an EQU value is not in columns 14-17";
    EXPECT_EQ(lines[1].substr(13, 4), "    ");
    EXPECT_EQ(lines[2].substr(6, 5), "=1000");
    EXPECT_EQ(lines[2].substr(13, 4), "    ");
    EXPECT_EQ(lines[3], "    3        1000 8e 12 34        start ldx #value  a comment");
    EXPECT_EQ(lines[4].substr(0, 32), "    4        1003 01 02 03 04 05");
    EXPECT_EQ(lines[5], "             1008 06 07 08 09 0a 0b 0c 0d");
    EXPECT_EQ(lines[6], "             1010 0e");
    EXPECT_EQ(lines[7].substr(0, 5), "    5");
    EXPECT_EQ(lines[8].substr(0, 4), "*** ") << "the error follows its line";
    const auto symbol = std::find_if(
        lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("*   start ", 0) == 0; });
    ASSERT_NE(symbol, lines.end());
    EXPECT_NE(symbol->find("1000  label"), std::string::npos) << *symbol;
}

TEST(ListingFile, SymbolTableAtTheEndSortedByName) {
    const Assembly a = assembleText("zeta equ 1\n org $1000\nMid nop\nalpha set 2\nBeta nop\n");
    const std::vector<std::string> lines = linesOf(listingText(a, "t.asm"));
    const auto title = std::find(lines.begin(), lines.end(), "* symbols");
    ASSERT_NE(title, lines.end());
    EXPECT_EQ(std::vector<std::string>(title + 1, lines.end()),
              (std::vector<std::string>{
                  "*   Beta                1001  label", "*   Mid                 1000  label",
                  "*   alpha               0002  set", "*   zeta                0001  equ"}));
}

}  // namespace
}  // namespace ferrox::assembler::testing
