// diff as a grader uses it: the same run, a register or a memory cell that differs, a run that stops
// early, and a file that is not a log.
#include "tracetool/diff.h"

#include <sstream>
#include <string>

#include "log_fixture.h"

namespace ferrox::trace {
namespace {

using testing::LogFixture;
using testing::replacedInRecord;

struct DiffRun {
    DiffResult result;
    std::string out;
};

DiffRun diffTexts(const std::string& a, const std::string& b, DiffOptions options = {}) {
    LogReader ra, rb;
    openLogText(ra, a);
    openLogText(rb, b);
    std::ostringstream out;
    const DiffResult result = diffLogs(ra, rb, options, "", out);
    return {result, out.str()};
}

const std::string kContextOfRecord5 =
    "before it, record 4: 1007  a784  sta ,X / X / 0,X (Indexed (Non Ind.) 0-Ofs)\n"
    "  EA=002000 PC=1009 A=41 B=03 X=2000 Y=0000 U=0000 S=1000 DP=00 CC=00000000\n";

TEST_F(LogFixture, SameRun) {
    const std::string log = loopLog();
    for (const bool all : {false, true}) {
        const DiffRun run = diffTexts(log, log, {false, all});
        EXPECT_EQ(run.result, DiffResult::Same);
        EXPECT_EQ(run.out, "the logs are the same: 18 records\n");
    }
}

TEST_F(LogFixture, FirstDifferingRecordAndEachField) {
    const std::string log = loopLog();
    struct Case {
        std::string b;
        std::string fields;
    };
    const Case kCases[] = {
        {replacedInRecord(log, 5, " A=42", " A=43"), "A: 42 -> 43\n"},
        {replacedInRecord(log, 5, "CC=00000000", "CC=00000101"), "Z: 0 -> 1\nC: 0 -> 1\n"},
        {replacedInRecord(log, 5, "EA=002000 PC=100a", "EA=002001 PC=100b"),
         "EA: 002000 -> 002001\nPC: 100a -> 100b\n"},
        {replacedInRecord(log, 5, "(Inherent)", "(inherent)"),
         "description: inca - (Inherent) -> inca - (inherent)\n"},
        // The cell at 2000 is shown around X and in the watch list: one field, by its address.
        {replacedInRecord(log, 5, "mem[2000]=41", "mem[2000]=40"), "mem[2000]: 41 -> 40\n"},
        {replacedInRecord(log, 5, "mem[0300]=00", "mem[0300]=0d"), "mem[0300]: 00 -> 0d\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fields);
        const DiffRun run = diffTexts(log, c.b);
        EXPECT_EQ(run.result, DiffResult::Different);
        EXPECT_EQ(run.out, "first difference at record 5: address 1009 in A, 1009 in B\n" +
                               kContextOfRecord5 + c.fields);
    }
}

TEST_F(LogFixture, RegistersOnlyLeavesMemoryAlone) {
    const std::string log = loopLog();
    const std::string cell = replacedInRecord(log, 5, "mem[2000]=41", "mem[2000]=40");
    EXPECT_EQ(diffTexts(log, cell, {true, false}).result, DiffResult::Same);
    const DiffRun run = diffTexts(log, replacedInRecord(cell, 6, " B=02", " B=04"), {true, false});
    EXPECT_EQ(run.result, DiffResult::Different);
    EXPECT_NE(run.out.find("first difference at record 6"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nB: 02 -> 04\n"), std::string::npos) << run.out;
}

TEST_F(LogFixture, FirstRecordHasNoContext) {
    const std::string log = loopLog();
    const DiffRun run = diffTexts(log, replacedInRecord(log, 1, " A=00", " A=01"));
    EXPECT_EQ(run.out, "first difference at record 1: address 1000 in A, 1000 in B\nA: 00 -> 01\n");
}

TEST_F(LogFixture, OneLogEndsEarly) {
    const std::string log = loopLog();
    const std::string shorter = testing::firstRecords(log, 10);
    DiffRun run = diffTexts(log, shorter);
    EXPECT_EQ(run.result, DiffResult::Different);
    EXPECT_EQ(run.out, "B ends after record 10\n");
    run = diffTexts(shorter, log);
    EXPECT_EQ(run.out, "A ends after record 10\n");
    // A log cut inside record 11 is compared by its ten whole records.
    run = diffTexts(log.substr(0, shorter.size() + 200), log);
    EXPECT_EQ(run.out,
              "A ends after record 10\nA was cut in the middle of record 11; its 10 records are compared\n");
}

TEST_F(LogFixture, EveryDifferingRecordOnALine) {
    const std::string log = loopLog();
    std::string b = replacedInRecord(log, 5, " A=42", " A=43");
    b = replacedInRecord(b, 9, " A=43", " A=44");
    b = replacedInRecord(b, 9, "mem[0012]=00", "mem[0012]=07");
    b = testing::firstRecords(b, 17);
    const DiffRun run = diffTexts(log, b, {false, true});
    EXPECT_EQ(run.result, DiffResult::Different);
    EXPECT_EQ(run.out,
              "record 5 (1009): A\n"
              "record 9 (1009): A, mem[0012]\n"
              "B ends after record 17\n"
              "3 records differ\n");
}

TEST_F(LogFixture, NotALogIsAnError) {
    const std::string log = loopLog();
    for (const std::string& other :
         {std::string("hello\n"), replacedInRecord(log, 3, "-->Exec", "--->Exec")}) {
        EXPECT_EQ(diffTexts(log, other).result, DiffResult::Error);
        EXPECT_EQ(diffTexts(other, log).result, DiffResult::Error);
    }
}

}  // namespace
}  // namespace ferrox::trace
