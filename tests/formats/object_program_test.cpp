// Object records as the loader reads them: 40-character fields, hexadecimal conversion of each pair,
// and the rules that decide what a malformed or cut line stores.
#include "formats/object_program.h"

#include <gtest/gtest.h>

#include <bitset>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace ferrox {
namespace {

struct Expect {
    uint16_t at;
    std::vector<uint8_t> bytes;
};

struct Case {
    const char* name;
    std::string text;
    std::vector<Expect> expect;
};

const std::string kFull = "@1000 0102030405060708090A0B0C0D0E0F10";

const Case kCases[] = {
    {"full record", kFull + "\n", {{0x1000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}}}},
    {"short record pads with zero",
     "@1000 0102\n",
     {{0x1000, {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}},
    {"checksum columns are not examined", kFull + "zz\n", {{0x1000, {1, 2, 3}}, {0x100F, {0x10}}}},
    {"carriage return before newline", "@2000 ab\r\n", {{0x2000, {0xAB, 0x00}}}},
    {"lowercase and uppercase digits", "@20a0 aBCd\n", {{0x20A0, {0xAB, 0xCD}}}},
    {"non-hex first character gives zero", "@2000 x1\n", {{0x2000, {0x00}}}},
    {"non-hex second character keeps the first digit", "@2000 A?\n", {{0x2000, {0x0A}}}},
    {"signed byte is taken modulo 256", "@2000 -1\n", {{0x2000, {0xFF}}}},
    {"signed address wraps", "@-001 42\n", {{0xFFFF, {0x42}}, {0x0000, {0x00}}}},
    {"record near the top wraps to zero",
     "@fff8 0102030405060708090a0b0c0d0e0f10\n",
     {{0xFFF8, {1, 2, 3, 4, 5, 6, 7, 8}}, {0x0000, {9, 10, 11, 12, 13, 14, 15, 16}}}},
    {"later record overwrites", "@1000 11\n@1000 22\n", {{0x1000, {0x22}}}},
    {"line cut at 40 characters loads its rest as a record",
     std::string(40, '-') + "@3000 77\n",
     {{0x3000, {0x77}}}},
    {"40-character record then newline",
     "@1000 0102030405060708090a0b0c0d0e0f1099\n",
     {{0x1000, {1, 2}}, {0x100F, {0x10}}}},
};

TEST(ObjectRecords, LoadWhatTheRecordsName) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Memory memory;
        memory.bytes.fill(0x5A);
        std::istringstream in(c.text);
        loadObjectRecords(in, memory);
        for (const Expect& e : c.expect)
            for (std::size_t k = 0; k < e.bytes.size(); ++k)
                EXPECT_EQ(memory.bytes[uint16_t(e.at + k)], e.bytes[k])
                    << "at offset " << k << " from " << e.at;
    }
}

// Each text must leave memory exactly as it was.
TEST(ObjectRecords, LinesThatLoadNothing) {
    const std::string kTexts[] = {
        "",                              // empty file
        "no records here\n* comment\n",  // no '@' lines
        " " + kFull + "\n",              // '@' not in column 1
        kFull,                           // complete record without a final newline
        "E\n",                           // end line of a pasted program
    };
    for (const std::string& text : kTexts) {
        SCOPED_TRACE(text);
        Memory memory;
        memory.bytes.fill(0x5A);
        std::istringstream in(text);
        loadObjectRecords(in, memory);
        for (std::size_t a = 0; a < memory.bytes.size(); ++a)
            ASSERT_EQ(memory.bytes[a], 0x5A) << "address " << a;
    }
}

TEST(ObjectRecords, BytesNoRecordNamesKeepTheirValue) {
    Memory memory;
    memory.bytes.fill(0x5A);
    std::istringstream in("@1000 01\n");
    loadObjectRecords(in, memory);
    EXPECT_EQ(memory.bytes[0x0FFF], 0x5A);
    EXPECT_EQ(memory.bytes[0x1010], 0x5A);
}

// The first address below a bound that a load would write, in the file's order.
TEST(ObjectRecords, FirstAddressBelowABound) {
    struct Below {
        const char* name;
        std::string text;
        uint16_t end;
        std::optional<uint16_t> first;
    };
    const Below kBelow[] = {
        {"all above", kFull + "\n", 0x1000, std::nullopt},
        {"at zero", "@0000 01\n", 0x1000, 0x0000},
        {"the record's tail crosses the bound", "@0ff8 01\n", 0x1000, 0x0FF8},
        {"a record near the top wraps to zero", "@fff8 01\n", 0x1000, 0x0000},
        {"the first offending record in the file's order", "@2000 01\n@0e00 01\n@0100 01\n", 0x1000, 0x0E00},
        {"a bound of zero lets everything through", "@0000 01\n", 0x0000, std::nullopt},
        {"a record without its newline loads nothing", "@0000 01", 0x1000, std::nullopt},
        {"'@' not in column 1", " @0000 01\n", 0x1000, std::nullopt},
    };
    for (const Below& c : kBelow) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        EXPECT_EQ(firstAddressBelow(in, c.end), c.first);
    }
}

// What the check finds is what the loader would write: for every text above, a byte below 1000
// changes under a load exactly when the check names an address.
TEST(ObjectRecords, FirstAddressBelowAgreesWithTheLoader) {
    std::vector<std::string> texts;
    for (const Case& c : kCases) texts.push_back(c.text);
    for (const char* t : {"@0000 01\n", "@0ff8 01\n", "@0001 01", "@0ff0 01\n@1000 02\n"}) texts.push_back(t);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        bool written = false;
        for (uint8_t fill : {uint8_t(0x5A), uint8_t(0xA5)}) {
            Memory memory;
            memory.bytes.fill(fill);
            std::istringstream in(text);
            loadObjectRecords(in, memory);
            for (std::size_t a = 0; a < 0x1000; ++a) written = written || memory.bytes[a] != fill;
        }
        std::istringstream in(text);
        EXPECT_EQ(firstAddressBelow(in, 0x1000).has_value(), written);
    }
}

// One record line of sixteen bytes: the given ones, then zeros (no checksum: the loader reads none).
std::string record(const char* address, const std::string& bytes) {
    return std::string("@") + address + " " + bytes + std::string(32 - bytes.size(), '0') + "00\n";
}

std::vector<uint16_t> range(uint16_t first, uint16_t last) {
    std::vector<uint16_t> addresses;
    for (uint32_t a = first; a <= last; ++a) addresses.push_back(uint16_t(a));
    return addresses;
}

// The zeros that fill out a record past its last byte are marked, and only those: a zero inside the
// record, or a byte a later record writes, is not filling.
TEST(ObjectProgram, RecordFillingIsTheRecordsTrailingZeros) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<uint16_t> filling;
    };
    const Case kCases[] = {
        {"code, then zeros", record("1000", "8601c602"), range(0x1004, 0x100f)},
        {"a full record", record("1000", "0102030405060708090a0b0c0d0e0f10"), {}},
        {"zeros inside, the last byte not", record("1000", "860000000000000000000000000000b0"), {}},
        {"a later record writes over them", record("1000", "8601") + record("1002", "c602"),
         range(0x1004, 0x1011)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Memory memory;
        std::bitset<0x10000> written, filling;
        std::istringstream in(c.text);
        loadObjectRecords(in, memory, &written, &filling);
        std::vector<uint16_t> marked;
        for (uint32_t a = 0; a < 0x10000; ++a)
            if (filling[a]) marked.push_back(uint16_t(a));
        EXPECT_EQ(marked, c.filling);
        EXPECT_EQ(written & filling, filling) << "filling is written too";
    }
}

}  // namespace
}  // namespace ferrox
