// The page's data decoded the way its script decodes it: every record's instruction, registers and
// shown cells come back from the page exactly as the reader read them from the log.
#include "tracetool/view_page.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "core/hex_text.h"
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

// The page's table of groups: [title, register, first, length, ...] each.
struct PageGroup {
    std::string title, register_;
    std::vector<int> runs;
};

std::vector<PageGroup> pageGroups(const std::string& meta) {
    std::vector<PageGroup> groups;
    const std::size_t from = meta.find("\"groups\":[");
    if (from == std::string::npos) return groups;
    const std::size_t end = meta.find("],\n\"instructions\"", from);
    std::istringstream entries(meta.substr(from, end - from));
    for (std::string line; std::getline(entries, line);) {
        if (line.empty() || line[0] != '[') continue;
        PageGroup g;
        std::size_t at = line.find('"') + 1;
        g.title = line.substr(at, line.find('"', at) - at);
        at = line.find('"', line.find('"', at) + 1) + 1;
        g.register_ = line.substr(at, line.find('"', at) - at);
        std::istringstream numbers(line.substr(line.find('"', at) + 1));
        for (std::string n; std::getline(numbers, n, ',');)
            if (n.find_first_of("-0123456789") != std::string::npos)
                g.runs.push_back(std::stoi(n.substr(n.find_first_of("-0123456789"))));
        groups.push_back(g);
    }
    return groups;
}

// The register a page group is shown around, by the name the page knows it by.
uint16_t registerNamed(const Registers& g, const std::string& name) {
    const std::map<std::string, uint16_t> values = {{"X", g.X}, {"Y", g.Y}, {"U", g.U}, {"S", g.S}};
    return values.at(name);
}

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

// Decodes the page of `log` as page.js does and checks every record against the reader's: the
// instruction, the registers, the value of every shown cell, and the groups of cells with their titles,
// addresses and marked cell. The page's table of groups is left in `groups`.
void expectPageGivesBackEveryRecord(const std::string& log, const Page& page,
                                    std::vector<PageGroup>& groups) {
    PageData data{fromBase64(elementText(page.text, "trace-records"))};
    const std::string meta = elementText(page.text, "trace-meta");
    groups = pageGroups(meta);
    LogReader reader;
    openLogText(reader, log);
    LogRecord record;
    Registers registers;
    std::map<uint16_t, uint8_t> shown;
    std::vector<std::string> instructions;  // "address,code" in the order the page numbers them
    std::vector<uint64_t> places;           // the group number shown in each place
    std::size_t shownGroups = 0;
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
        if (mask >> 11 & 1) {
            shownGroups = data.varint();
            const uint64_t changed = data.varint();
            if (places.size() < shownGroups) places.resize(shownGroups);
            for (std::size_t place = 0; place < shownGroups; ++place)
                if (changed >> place & 1) places[place] = data.varint();
        }
        // The groups as the page shows them: title, addresses, marked address.
        ASSERT_EQ(shownGroups, record.groups.size());
        for (std::size_t place = 0; place < shownGroups; ++place) {
            SCOPED_TRACE(place);
            const CellGroup& expected = record.groups[place];
            ASSERT_LT(places[place], groups.size());
            const PageGroup& g = groups[places[place]];
            const bool anchored = !g.register_.empty();
            const int at = anchored ? registerNamed(record.registers, g.register_) : 0;
            EXPECT_EQ(g.title + (anchored ? hex::text(uint16_t(at), 4) : ""), groupTitle(expected));
            EXPECT_EQ(anchored ? at : -1, expected.anchor ? int(expected.mark) : -1);
            std::vector<int> addresses;
            for (std::size_t k = 0; k + 1 < g.runs.size(); k += 2)
                for (int n = 0; n < g.runs[k + 1]; ++n) addresses.push_back(at + g.runs[k] + n);
            std::vector<int> wanted;
            for (uint32_t i = expected.begin; i < expected.end; ++i)
                wanted.push_back(record.cells[i].address);
            EXPECT_EQ(addresses, wanted);
        }
    }
    EXPECT_EQ(reader.records, page.summary.records);
    EXPECT_EQ(data.p, data.bytes.size());
    for (const std::string& key : instructions)
        EXPECT_NE(meta.find("[" + key + ","), std::string::npos) << key;
}

TEST_F(LogFixture, PageDataGivesBackEveryRecord) {
    const std::string log = loopLog({0x2000, 0x0FF7});
    const Page page = pageOf(log);
    ASSERT_TRUE(page.written) << page.error;
    EXPECT_EQ(page.summary.records, 18u);
    EXPECT_FALSE(page.summary.cut);
    const std::string meta = elementText(page.text, "trace-meta");
    EXPECT_NE(meta.find("\"records\":18,\"cut\":false"), std::string::npos) << meta.substr(0, 200);
    EXPECT_NE(meta.find("\"watch\":[8192,4087]"), std::string::npos);
    std::vector<PageGroup> groups;
    expectPageGivesBackEveryRecord(log, page, groups);
}

// X walks up through ffff and on from 0000: its group changes shape at each end of memory and keeps it
// in between, so the table holds each shape once, however far the register walks.
TEST_F(LogFixture, PageGroupsOfAWalkingRegister) {
    const std::vector<uint8_t> walk = {0x30, 0x01, 0x20, 0xFC};  // LEAX 1,X; BRA back
    const std::string log = writtenLog(walk, 40, {}, [](Cpu& cpu) { cpu.X = 0xFFF0; });
    const Page page = pageOf(log);
    ASSERT_TRUE(page.written) << page.error;
    std::vector<PageGroup> groups;
    expectPageGivesBackEveryRecord(log, page, groups);
    std::vector<std::string> xShapes;
    for (const PageGroup& g : groups)
        if (g.register_ == "X")
            xShapes.push_back(g.title + std::to_string(g.runs.at(0)) + "," + std::to_string(g.runs.at(1)));
    // Whole, then ffff one and two above cut off, then 0000 two and one below left blank, then whole.
    EXPECT_EQ(xShapes, (std::vector<std::string>{"X=-2,5", "X=-2,4", "X=-2,3", "X=0,3", "X=-1,4"}));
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

// The page is UTF-8: the board's 0x81 0x40 is shown as a space, well-formed UTF-8 from a listing is
// kept, and any other byte above 0x7f becomes U+FFFD.
TEST_F(LogFixture, PageTextIsUtf8) {
    ListingSource listing;
    listing.lines[0x1000] = "START LDX #1 caf\xc3\xa9 caf\xe9 \xed\xa0\x80 \xf0\x9f\x98\x80";
    const Page page = pageOf(loopLog(), listing);
    ASSERT_TRUE(page.written);
    EXPECT_EQ(page.text.find("\x81"), std::string::npos);
    EXPECT_NE(page.text.find("\"sta ,X / X / 0,X (Indexed (Non Ind.) 0-Ofs)\""), std::string::npos);
    EXPECT_NE(page.text.find("caf\xc3\xa9 caf\\ufffd \\ufffd\\ufffd\\ufffd \xf0\x9f\x98\x80"),
              std::string::npos);
}

// A write that does not go through makes the page unwritten, so that it is not put in place.
TEST_F(LogFixture, AFailedWriteIsSaid) {
    const std::string log = loopLog();
    LogReader reader;
    openLogText(reader, log);
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    ViewSummary summary;
    std::string error = "before";
    EXPECT_FALSE(writeViewPage(reader, {}, "loop.log", full, summary, error));
    EXPECT_EQ(error, "");
    std::fclose(full);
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
