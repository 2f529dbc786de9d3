// export: the loop program's log as CSV and as JSON lines, field by field, and the quoting of one field.
#include "tracetool/export.h"

#include <sstream>
#include <string>

#include "log_fixture.h"

namespace ferrox::trace {
namespace {

using testing::kLoopSteps;
using testing::LogFixture;

std::string exported(const std::string& text, ExportFormat format) {
    LogReader reader;
    openLogText(reader, text);
    std::ostringstream out;
    EXPECT_TRUE(exportLog(reader, format, out));
    return out.str();
}

std::vector<std::string> linesOf(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    for (std::size_t from = 0, at; (at = text.find(end, from)) != std::string::npos; from = at + end.size())
        lines.push_back(text.substr(from, at - from));
    return lines;
}

TEST(Export, CsvFieldsQuotedOnlyWhenTheyMustBe) {
    struct Case {
        const char* text;
        const char* field;
    };
    const Case kCases[] = {
        {"ldx", "ldx"},
        {"", ""},
        {"lda n,X", "\"lda n,X\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""},
        {"caf\xC3\xA9", "caf\xC3\xA9"},            // UTF-8 stays
        {"Latin-1 \xE9", "Latin-1 \xEF\xBF\xBD"},  // a stray byte becomes U+FFFD
    };
    for (const Case& c : kCases) EXPECT_EQ(csvField(c.text), c.field) << c.text;
}

TEST_F(LogFixture, CsvOfTheLoopProgram) {
    const std::vector<std::string> rows =
        linesOf(exported(loopLog({0x2000, 0x1000}), ExportFormat::Csv), "\r\n");
    ASSERT_EQ(rows.size(), std::size_t(kLoopSteps) + 1);
    EXPECT_EQ(rows[0],
              "record,address,code,mnemonic,description,EA,PC,A,B,X,Y,U,S,DP,CC,E,F,H,I,N,Z,V,C,cycles,"
              "source,mem[2000],mem[1000]");
    // ldx #$2000: 3 cycles; sta ,X: 4, its description with a comma and the board's 0x81 0x40 (a space
    // here); pshs a: 5 and one byte.
    EXPECT_EQ(rows[1],
              "1,1000,8e 20 00,ldx,ldx #$hhhh (Immediate),000000,1003,00,00,2000,0000,0000,1000,00,00,"
              "0,0,0,0,0,0,0,0,3,,00,8e");
    EXPECT_EQ(rows[4],
              "4,1007,a7 84,sta,\"sta ,X / X / 0,X (Indexed (Non Ind.) 0-Ofs)\",002000,1009,41,03,2000,0000,"
              "0000,1000,00,00,0,0,0,0,0,0,0,0,4,,41,8e");
    EXPECT_EQ(rows[12],
              "12,1007,a7 84,sta,\"sta ,X / X / 0,X (Indexed (Non Ind.) 0-Ofs)\",002000,1009,43,01,2000,0000,"
              "0000,1000,00,00,0,0,0,0,0,0,0,0,4,,43,8e");
    EXPECT_EQ(rows[17],
              "17,1011,34 02,pshs,pshs Rs (Register),002000,1013,44,00,2000,0000,0000,0ff7,00,00,"
              "0,0,0,0,0,0,0,0,6,,43,8e");
}

TEST_F(LogFixture, JsonLinesOfTheLoopProgram) {
    const std::vector<std::string> lines =
        linesOf(exported(loopLog({0x2000, 0x2000}), ExportFormat::JsonLines), "\n");
    ASSERT_EQ(lines.size(), std::size_t(kLoopSteps));
    // A cell watched twice appears once.
    EXPECT_EQ(lines[3],
              "{\"record\":4,\"address\":\"1007\",\"code\":\"a7 84\",\"mnemonic\":\"sta\","
              "\"description\":\"sta ,X / X / 0,X (Indexed (Non Ind.) 0-Ofs)\",\"EA\":\"002000\","
              "\"PC\":\"1009\",\"A\":\"41\",\"B\":\"03\",\"X\":\"2000\",\"Y\":\"0000\",\"U\":\"0000\","
              "\"S\":\"1000\",\"DP\":\"00\",\"CC\":\"00\",\"E\":0,\"F\":0,\"H\":0,\"I\":0,\"N\":0,\"Z\":0,"
              "\"V\":0,\"C\":0,\"cycles\":4,\"source\":\"\",\"mem[2000]\":\"41\"}");
}

// A code the processor refuses has no count: an empty field, a null.
TEST_F(LogFixture, ARefusedCodeHasNoCycles) {
    const std::string log = writtenLog({0x01, 0x12}, 2, {}, [](Cpu& cpu) { unpackCC(cpu, 0xD0); });
    const std::vector<std::string> rows = linesOf(exported(log, ExportFormat::Csv), "\r\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].substr(rows[1].find(",d0,")), ",d0,1,1,0,1,0,0,0,0,,");
    const std::string json = exported(log, ExportFormat::JsonLines);
    EXPECT_NE(json.find("\"CC\":\"d0\",\"E\":1,\"F\":1,\"H\":0,\"I\":1,\"N\":0,\"Z\":0,\"V\":0,\"C\":0,"
                        "\"cycles\":null,\"source\":\"\"}\n"),
              std::string::npos)
        << json;
}

// Each row's source line from the listing, quoted as any field; an address the listing lacks has none.
TEST_F(LogFixture, SourceLinesFromTheListing) {
    ListingSource listing;
    listing.lines = {{0x1007, "LOOP    STA     ,X      keep A, then count"}, {0x1009, "        INCA"}};
    const std::string log = loopLog({});
    LogReader reader;
    openLogText(reader, log);
    std::ostringstream csv;
    ASSERT_TRUE(exportLog(reader, ExportFormat::Csv, csv, listing));
    const std::vector<std::string> rows = linesOf(csv.str(), "\r\n");
    ASSERT_EQ(rows.size(), std::size_t(kLoopSteps) + 1);
    EXPECT_TRUE(rows[1].ends_with(",3,")) << rows[1];
    EXPECT_TRUE(rows[4].ends_with(",4,\"LOOP    STA     ,X      keep A, then count\"")) << rows[4];
    EXPECT_TRUE(rows[5].ends_with(",2,        INCA")) << rows[5];
    LogReader again;
    openLogText(again, log);
    std::ostringstream json;
    ASSERT_TRUE(exportLog(again, ExportFormat::JsonLines, json, listing));
    EXPECT_NE(json.str().find("\"cycles\":4,\"source\":\"LOOP    STA     ,X      keep A, then count\"}\n"),
              std::string::npos)
        << json.str();
}

TEST_F(LogFixture, ExportOfAnEmptyLog) {
    EXPECT_EQ(
        exported("", ExportFormat::Csv),
        "record,address,code,mnemonic,description,EA,PC,A,B,X,Y,U,S,DP,CC,E,F,H,I,N,Z,V,C,cycles,source\r\n");
    EXPECT_EQ(exported("", ExportFormat::JsonLines), "");
}

}  // namespace
}  // namespace ferrox::trace
