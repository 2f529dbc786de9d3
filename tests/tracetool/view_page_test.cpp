// The page's data decoded the way its script decodes it: every record's instruction, registers and
// shown cells come back from the page exactly as the reader read them from the log.
#include "tracetool/view_page.h"

#include <cstdio>
#include <map>
#include <string>

#include "log_fixture.h"

namespace ferrox::trace {
namespace {

using testing::LogFixture;

std::string elementText(const std::string& page, const std::string& id) {
    const std::string open = "id=\"" + id + "\">";
    const std::size_t from = page.find(open) + open.size();
    return page.substr(from, page.find("</script>", from) - from);
}

std::vector<uint8_t> fromBase64(const std::string& text) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const std::size_t v = alphabet.find(c);
        if (v == std::string::npos) continue;  // padding
        bits = bits << 6 | uint32_t(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(uint8_t(bits >> count));
        }
    }
    return out;
}

// Reads the page's record data as page.js does.
struct PageData {
    std::vector<uint8_t> bytes;
    std::size_t p = 0;
    uint64_t varint() {
        uint64_t v = 0;
        for (int shift = 0;; shift += 7) {
            const uint8_t b = bytes.at(p++);
            v |= uint64_t(b & 0x7F) << shift;
            if (b < 0x80) return v;
        }
    }
    uint16_t word() {
        const uint16_t v = uint16_t(bytes.at(p) << 8 | bytes.at(p + 1));
        p += 2;
        return v;
    }
};

struct Page {
    std::string text;
    ViewSummary summary;
    bool written = false;
    std::string error;
};

Page pageOf(const std::string& log, const ListingSource& listing = {}) {
    LogReader reader;
    openLogText(reader, log);
    std::FILE* file = std::tmpfile();
    Page page;
    page.written = writeViewPage(reader, listing, "loop.log", file, page.summary, page.error);
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) page.text.push_back(char(c));
    std::fclose(file);
    return page;
}

TEST_F(LogFixture, PageDataGivesBackEveryRecord) {
    const std::string log = loopLog({0x2000, 0x0FF7});
    const Page page = pageOf(log);
    ASSERT_TRUE(page.written) << page.error;
    EXPECT_EQ(page.summary.records, 18u);
    EXPECT_FALSE(page.summary.cut);

    PageData data{fromBase64(elementText(page.text, "trace-records"))};
    const std::string meta = elementText(page.text, "trace-meta");
    EXPECT_NE(meta.find("\"records\":18,\"cut\":false"), std::string::npos) << meta.substr(0, 200);
    EXPECT_NE(meta.find("\"watch\":[8192,4087]"), std::string::npos);

    LogReader reader;
    openLogText(reader, log);
    LogRecord record;
    Registers registers;
    std::map<uint16_t, uint8_t> shown;
    std::vector<std::string> instructions;  // "address,code" in the order the page numbers them
    while (readRecord(reader, record) == ReadResult::Record) {
        SCOPED_TRACE(record.number);
        const uint64_t instruction = data.varint();
        const std::string key = std::to_string(record.address) + ",\"" + record.code + "\"";
        if (instruction == instructions.size()) instructions.push_back(key);
        ASSERT_LT(instruction, instructions.size());
        EXPECT_EQ(instructions[instruction], key);
        const uint64_t mask = data.varint();
        uint16_t* words[] = {&registers.EA, &registers.PC, nullptr,      nullptr,
                             &registers.X,  &registers.Y,  &registers.U, &registers.S};
        uint8_t* bytes[] = {nullptr, nullptr, &registers.A, &registers.B,  nullptr,
                            nullptr, nullptr, nullptr,      &registers.DP, &registers.CC};
        for (int i = 0; i < 10; ++i) {
            if (!(mask >> i & 1)) continue;
            if (i < 8 && words[i])
                *words[i] = data.word();
            else
                *bytes[i] = data.bytes.at(data.p++);
        }
        EXPECT_EQ(registers, record.registers);
        if (mask >> 10 & 1) {
            for (uint64_t n = data.varint(); n > 0; --n) {
                const uint16_t address = data.word();
                shown[address] = data.bytes.at(data.p++);
            }
        }
        for (const Cell& c : record.cells) {
            ASSERT_TRUE(shown.count(c.address)) << c.address;
            EXPECT_EQ(shown[c.address], c.value) << "cell " << c.address;
        }
    }
    EXPECT_EQ(data.p, data.bytes.size());
    for (const std::string& key : instructions)
        EXPECT_NE(meta.find("[" + key + ","), std::string::npos) << key;
}

TEST_F(LogFixture, NoTextCanCloseTheDataElement) {
    ListingSource listing;
    listing.lines[0x1000] = "START LDX #1 </script><script>alert(1)</script> \"quoted\" \\";
    const Page page = pageOf(loopLog(), listing);
    ASSERT_TRUE(page.written);
    EXPECT_EQ(page.text.find("alert(1)</script>"), std::string::npos);
    EXPECT_NE(page.text.find("\\u003c/script\\u003e\\u003cscript\\u003ealert(1)"), std::string::npos);
    EXPECT_NE(page.text.find("\\\"quoted\\\" \\\\"), std::string::npos);
}

TEST_F(LogFixture, CutAndMalformedLogs) {
    const std::string log = loopLog();
    Page cut = pageOf(testing::firstRecords(log, 3) + "\n>>>1007  a7");
    ASSERT_TRUE(cut.written);
    EXPECT_EQ(cut.summary.records, 3u);
    EXPECT_TRUE(cut.summary.cut);
    EXPECT_NE(elementText(cut.text, "trace-meta").find("\"records\":3,\"cut\":true"), std::string::npos);

    const Page bad = pageOf(testing::replacedInRecord(log, 2, "  == I/O", "  == IO"));
    EXPECT_FALSE(bad.written);
    EXPECT_NE(bad.error.find("loop.log is broken after record 1 (line"), std::string::npos) << bad.error;
}

// The page's own files as built into the program: each place the writer fills is there once, and
// nothing in the style or the script could end the element that holds it.
TEST(EmbeddedPage, HoldsItsMarkersOnce) {
    const PageFiles page = embeddedPage();
    for (const char* marker : {"<link rel=\"stylesheet\" href=\"page.css\">",
                               "<script type=\"text/plain\" id=\"trace-records\"></script>",
                               "<script type=\"application/json\" id=\"trace-meta\"></script>",
                               "<script src=\"page.js\"></script>"}) {
        const std::size_t at = page.html.find(marker);
        EXPECT_NE(at, std::string_view::npos) << marker;
        EXPECT_EQ(page.html.find(marker, at + 1), std::string_view::npos) << marker;
    }
    EXPECT_EQ(page.js.find("</script"), std::string_view::npos);
    EXPECT_EQ(page.css.find("</style"), std::string_view::npos);
    EXPECT_EQ(page.js.find("http"), std::string_view::npos) << "the page loads nothing from a network";
    EXPECT_EQ(page.html.find("http"), std::string_view::npos);
}

}  // namespace
}  // namespace ferrox::trace
