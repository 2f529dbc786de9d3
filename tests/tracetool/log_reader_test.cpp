// The reader against the writer's own output: every field of a record, logs cut anywhere, and text
// that is not a log.
#include "tracetool/log_reader.h"

#include <string>
#include <vector>

#include "log_fixture.h"

namespace ferrox::trace {
namespace {

using testing::LogFixture;

std::vector<LogRecord> readAll(const std::string& text, ReadResult& last, std::string* error = nullptr) {
    LogReader reader;
    openLogText(reader, text);
    std::vector<LogRecord> records;
    LogRecord r;
    while ((last = readRecord(reader, r)) == ReadResult::Record) records.push_back(r);
    EXPECT_EQ(readRecord(reader, r), last) << "the reader stays where it stopped";
    if (error) *error = reader.error;
    return records;
}

std::vector<uint16_t> addresses(const std::vector<Cell>& cells, std::size_t from, std::size_t to) {
    std::vector<uint16_t> out;
    for (std::size_t i = from; i < to; ++i) out.push_back(cells[i].address);
    return out;
}

// The record of the writer's own test: X at 0000, Y at fffe, U at ffff, four stack lines, five watched
// cells.
TEST_F(LogFixture, EveryFieldOfARecord) {
    const std::string text =
        writtenLog({0x86, 0x41}, 1, {0x1000, 0x1001, 0x0000, 0x0001, 0x0002}, [](Cpu& cpu) {
            cpu.X = 0x0000;
            cpu.Y = 0xFFFE;
            cpu.U = 0xFFFF;
            cpu.S = 0x0FFC;
            cpu.E = 1;
            cpu.C = 1;
            cpu.memory.bytes[0xFFFF] = 0xFF;
            cpu.memory.bytes[0x0FFC] = 0xAA;
            cpu.memory.bytes[0x8001] = 0x3E;
        });
    ReadResult last;
    const std::vector<LogRecord> records = readAll(text, last);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(last, ReadResult::End);
    const LogRecord& r = records[0];
    EXPECT_EQ(r.number, 1u);
    EXPECT_EQ(r.address, 0x1000);
    EXPECT_EQ(r.code, "86|41");
    EXPECT_EQ(r.description, "lda #$hh (Immediate)");
    EXPECT_EQ(mnemonicOf(r), "lda");
    EXPECT_EQ(instructionLine(r), "1000  86|41  lda #$hh (Immediate)");
    Registers expected;
    expected.PC = 0x1002;
    expected.A = 0x41;
    expected.X = 0x0000;
    expected.Y = 0xFFFE;
    expected.U = 0xFFFF;
    expected.S = 0x0FFC;
    expected.CC = 0x81;  // E and C
    EXPECT_EQ(r.registers, expected);

    const std::vector<uint16_t> cells = addresses(r.cells, 0, r.cells.size());
    const std::vector<uint16_t> wanted = {
        0x0000, 0x0001, 0x0002,                                                          // X
        0xFFFC, 0xFFFD, 0xFFFE, 0xFFFF,                                                  // Y
        0xFFFD, 0xFFFE, 0xFFFF,                                                          // U
        0x0FFC, 0x0FFD, 0x0FFE, 0x0FFF,                                                  // stack
        0x1000, 0x1001, 0x0000, 0x0001, 0x0002,                                          // watched
        0x8000, 0x8001, 0x0012, 0x0013, 0x0014, 0x0015,                                  // I/O
        0x0100, 0x0101, 0x0102, 0x0103, 0x0104, 0x0105, 0x0106, 0x0107, 0x0108, 0x0109,  // lrdbf
        0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0305, 0x0306, 0x0307, 0x0308, 0x0309,  // lrvbf
        0x0F00, 0x0F01, 0x0F02, 0x0F03, 0x0F04, 0x0F05, 0x0F06, 0x0F07, 0x0F08, 0x0F09,  // lprbf
    };
    EXPECT_EQ(cells, wanted);
    const CellGroup& watched = watchedGroup(r);
    EXPECT_EQ(addresses(r.cells, watched.begin, watched.end),
              (std::vector<uint16_t>{0x1000, 0x1001, 0x0000, 0x0001, 0x0002}));
    // The groups the log shows them in, with their titles and the cells they cover.
    struct Group {
        std::string title;
        uint32_t begin, end;
        bool operator==(const Group&) const = default;
    };
    std::vector<Group> groups;
    for (const CellGroup& g : r.groups) groups.push_back({groupTitle(g), g.begin, g.end});
    const std::vector<Group> wantedGroups = {
        {"X=0000", 0, 3},       {"Y=fffe", 3, 7}, {"U=ffff", 7, 10}, {"stack from S=0ffc", 10, 14},
        {"watch list", 14, 19}, {"I/O", 19, 25},  {"lrdbf", 25, 35}, {"lrvbf", 35, 45},
        {"lprbf", 45, 55},
    };
    EXPECT_EQ(groups, wantedGroups);
    EXPECT_EQ(r.groups[3].anchor, 'S');
    EXPECT_EQ(r.groups[3].mark, 0x0FFC);
    EXPECT_EQ(r.cells[6].value, 0xFF);   // ffff seen from Y
    EXPECT_EQ(r.cells[10].value, 0xAA);  // the top of the stack
    EXPECT_EQ(r.cells[14].value, 0x86);  // the watched program byte
    EXPECT_EQ(r.cells[20].value, 0x3E);  // 8001
}

TEST_F(LogFixture, CodeAndOperandAsWritten) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* code;
        const char* description;
    };
    const Case kCases[] = {
        {{0x00, 0x40}, "0|40", "neg $hh (Direct)"},
        {{0x10, 0xA3, 0x9F, 0x12, 0x34}, "10a39f|1234", "cmpd [$hhhh] (Extended Indirect)"},
        {{0xA6, 0x05}, "a605", "lda n,X (Indexed (Non Ind.) Con.5-Ofs)"},
        {{0x12}, "12", "nop  (Inherent)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        ReadResult last;
        const std::vector<LogRecord> records = readAll(writtenLog(c.bytes, 1), last);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].code, c.code);
        EXPECT_EQ(records[0].description, c.description);
    }
}

// The loop program: every record in order, the stack lines appearing once S drops below 0x1000.
TEST_F(LogFixture, ARunInOrder) {
    ReadResult last;
    const std::vector<LogRecord> records = readAll(loopLog(), last);
    EXPECT_EQ(last, ReadResult::End);
    ASSERT_EQ(records.size(), std::size_t(testing::kLoopSteps));
    const std::vector<uint16_t> wanted = {0x1000, 0x1003, 0x1005, 0x1007, 0x1009, 0x100a,
                                          0x100b, 0x1007, 0x1009, 0x100a, 0x100b, 0x1007,
                                          0x1009, 0x100a, 0x100b, 0x100d, 0x1011, 0x1013};
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].number, i + 1);
        EXPECT_EQ(records[i].address, wanted[i]) << "record " << i + 1;
    }
    EXPECT_EQ(records[0].groups.size(), 8u) << "no stack group while S is above the stack page";
    EXPECT_EQ(records[17].groups.size(), 9u);
    EXPECT_EQ(groupTitle(records[17].groups[3]), "stack from S=0ff7");
    EXPECT_EQ(records[17].registers.S, 0x0FF7);
    EXPECT_EQ(records[17].registers.A, 0x44);
    std::size_t stackCells = 0;
    for (const Cell& c : records[17].cells) stackCells += c.address >= 0x0FF7 && c.address <= 0x0FFF;
    EXPECT_GE(stackCells, 9u);
}

// Cut at every length: the whole records before the cut are read, and the reader says the log was cut
// (or ended, when the cut falls between records); never that it is not a log.
TEST_F(LogFixture, CutAnywhere) {
    const std::string text = testing::firstRecords(loopLog(), 3);
    const std::size_t second = text.find("\n>>>", 1), third = text.find("\n>>>", second + 1);
    for (std::size_t length = 0; length <= text.size(); ++length) {
        SCOPED_TRACE(length);
        ReadResult last;
        const std::vector<LogRecord> records = readAll(text.substr(0, length), last);
        ASSERT_NE(last, ReadResult::Malformed);
        if (length == text.size()) {
            EXPECT_EQ(last, ReadResult::End);
            EXPECT_EQ(records.size(), 3u);
        } else if (last == ReadResult::End) {
            // Only blank text after whole records: a record's data ends one character before the next
            // record's "\n>>>".
            const auto nearEnd = [&](std::size_t end) { return length + 1 >= end && length <= end + 1; };
            EXPECT_TRUE(length <= 1 || nearEnd(second) || nearEnd(third) || nearEnd(text.size()))
                << "a cut inside a record must be seen";
        } else {
            EXPECT_EQ(records.size(), length <= second ? 0u : length <= third ? 1u : 2u);
        }
    }
}

TEST_F(LogFixture, EmptyTextIsALogWithoutRecords) {
    for (const char* text : {"", "\n", "\n\n"}) {
        ReadResult last;
        EXPECT_TRUE(readAll(text, last).empty());
        EXPECT_EQ(last, ReadResult::End);
    }
}

TEST_F(LogFixture, LineEndsOfAnotherSystem) {
    std::string text = loopLog();
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ReadResult last;
    EXPECT_EQ(readAll(crlf, last).size(), std::size_t(testing::kLoopSteps));
    EXPECT_EQ(last, ReadResult::End);
}

// A log larger than the reader's buffer is read whole: lines are found across every refill.
TEST_F(LogFixture, LongerThanTheReadBuffer) {
    const std::string text = writtenLog({0x20, 0xFE}, 3000);  // BRA to itself
    ASSERT_GT(text.size(), std::size_t(2) << 20);
    ReadResult last;
    EXPECT_EQ(readAll(text, last).size(), 3000u);
    EXPECT_EQ(last, ReadResult::End);
}

TEST_F(LogFixture, NotALog) {
    const std::string log = loopLog();
    struct Case {
        std::string text;
        std::size_t whole;  // records read before the fault
        const char* error;
    };
    const Case kCases[] = {
        {"hello\n", 0, "line 1: expected a record"},
        {"hello", 0, "line 1: expected a record"},
        {std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\n",
                     10),
         0, "line 1: expected a record"},
        {"\n>>>1000  86|41  lda\nsomething else\n", 0, "line 3: expected the column header"},
        {"\n>>>10zz  86|41  lda\n", 0, "line 2: expected a record"},
        {"\n>>>1000  86|4  lda\n", 0, "line 2: expected a record"},
        {testing::replacedInRecord(log, 2, " A=41", " A=4g"), 1, "line 50: expected the register line"},
        {testing::replacedInRecord(log, 2, "CC=00000000", "CC=00000002"), 1, "expected the register line"},
        {testing::replacedInRecord(log, 1, "  Y=0000 ", "  Y=0001 "), 0, "expected the Y line"},
        {testing::replacedInRecord(log, 1, "mem[1ffe]", "mem[1fff]"), 0, "expected the X line"},
        {testing::replacedInRecord(log, 18, "  stack[0ff9]=", "  stack[0ffa]="), 17, "stack line for 0ff9"},
        {testing::replacedInRecord(log, 18, "  stack[0fff]=00\n", ""), 17, "the stack lines end before 0fff"},
        {testing::replacedInRecord(log, 3, "  mem[2000]=", "  mem[2001]="), 2, "watched cells differ"},
        {testing::replacedInRecord(log, 1, " mem[8001]=", " mem[8002]="), 0,
         "line 11: expected the I/O cells 8000 and 8001"},
        {testing::replacedInRecord(log, 1, " mem[0014]=", " mem[0016]="), 0,
         "line 12: expected the I/O cells 0012 to 0015"},
        {testing::replacedInRecord(log, 1, "  == indicated", "  == indicate"), 0,
         "line 8: expected \"  == indicated\""},
        {testing::replacedInRecord(log, 2, "  mem[2000]=", "  mem[2000]"), 1,
         "expected watched cells (at most 65536) or \"  == I/O\""},
        {testing::replacedInRecord(log, 1, "  -- lrvbf ---", "  -- lrvbf --"), 0, "a monitor buffer heading"},
        {testing::replacedInRecord(log, 1, "  mem[0f03]", "  mem[0f04]"), 0, "monitor buffer cells"},
        {"\n>>>1000  12  " + std::string(2000, 'x') + "\n", 0, "line 2: the line is too long for a log"},
        {std::string(3 << 20, 'x'), 0, "line 1: the line is too long for a log"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.error);
        ReadResult last;
        std::string error;
        EXPECT_EQ(readAll(c.text, last, &error).size(), c.whole);
        EXPECT_EQ(last, ReadResult::Malformed);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(LogFixture, FilesThatCannotBeRead) {
    writeFile("ok.log", loopLog());
    LogReader good;
    std::string error;
    ASSERT_TRUE(openLogFile(good, path("ok.log"), error)) << error;
    LogRecord r;
    EXPECT_EQ(readRecord(good, r), ReadResult::Record);

    LogReader missing, folderReader;
    EXPECT_FALSE(openLogFile(missing, path("missing.log"), error));
    EXPECT_EQ(error, "cannot open " + path("missing.log") + ": No such file or directory");
    EXPECT_FALSE(openLogFile(folderReader, folder.string(), error));
    EXPECT_EQ(error, folder.string() + " is not a file");
}

TEST(LogFiles, BesideFile) {
    EXPECT_EQ(besideFile("dir/prog.log", ".lst"), "dir/prog.lst");
    EXPECT_EQ(besideFile("prog", ".html"), "prog.html");
    EXPECT_EQ(besideFile("a.b/prog", ".lst"), "a.b/prog.lst");
    EXPECT_EQ(besideFile("dir/.log", ".lst"), "dir/.log.lst");
}

}  // namespace
}  // namespace ferrox::trace
