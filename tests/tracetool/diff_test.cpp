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

std::string kMonitorNote(const std::string& which) {
    return which + " (its I/O cells and buffers); --no-monitor-cells leaves them out\n";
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
        // The receive ring is the monitor's own: a last line says so, and how to leave it out.
        {replacedInRecord(log, 5, "mem[0300]=00", "mem[0300]=0d"),
         "mem[0300]: 00 -> 0d\n" + kMonitorNote("mem[0300] is the monitor's own cell")},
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
              "3 records differ\n" +
                  kMonitorNote("mem[0012] is the monitor's own cell"));
}

// The monitor's own cells (I/O, its buffers) left out: a run that differs only there is the same run;
// a cell the program watches or points at stays the program's, even at a monitor address.
TEST_F(LogFixture, LeavingOutTheMonitorsCells) {
    const DiffOptions kNoMonitor{.noMonitorCells = true};
    const DiffOptions kNoMonitorAll{.all = true, .noMonitorCells = true};
    const std::string log = loopLog();
    std::string b = replacedInRecord(log, 3, "mem[0013]=00", "mem[0013]=05");
    b = replacedInRecord(b, 3, "mem[0015]=00", "mem[0015]=05");
    b = replacedInRecord(b, 7, "mem[8001]=00", "mem[8001]=41");
    b = replacedInRecord(b, 7, "mem[0f03]=00", "mem[0f03]=0a");
    b = replacedInRecord(b, 8, "mem[0105]=00", "mem[0105]=67");
    DiffRun run = diffTexts(log, b);
    EXPECT_EQ(run.result, DiffResult::Different);
    EXPECT_EQ(run.out.substr(run.out.find("mem[")),
              "mem[0013]: 00 -> 05\nmem[0015]: 00 -> 05\n" +
                  kMonitorNote("mem[0013], mem[0015] are the monitor's own cells"));
    run = diffTexts(log, b, {.all = true});
    EXPECT_EQ(run.out,
              "record 3 (1005): mem[0013], mem[0015]\n"
              "record 7 (100b): mem[0f03], mem[8001]\n"
              "record 8 (1007): mem[0105]\n"
              "3 records differ\n" +
                  kMonitorNote(
                      "mem[0013], mem[0015], mem[0105], mem[0f03], mem[8001] are the monitor's own cells"));
    for (const DiffOptions& options : {kNoMonitor, kNoMonitorAll}) {
        run = diffTexts(log, b, options);
        EXPECT_EQ(run.result, DiffResult::Same);
        EXPECT_EQ(run.out, "the logs are the same: 18 records\n");
    }
    // A register still differs with the monitor's cells left out, and no note follows.
    run = diffTexts(log, replacedInRecord(b, 9, " B=02", " B=04"), kNoMonitor);
    EXPECT_EQ(run.result, DiffResult::Different);
    EXPECT_EQ(run.out.substr(run.out.find("B: ")), "B: 02 -> 04\n");

    // 0300 watched: the program's cell, compared however it is also shown in the receive ring.
    const std::string watched = loopLog({0x2000, 0x0300});
    run = diffTexts(watched, replacedInRecord(watched, 5, "mem[0300]=00", "mem[0300]=0d"), kNoMonitor);
    EXPECT_EQ(run.result, DiffResult::Different);
    EXPECT_EQ(run.out.substr(run.out.find("mem[")), "mem[0300]: 00 -> 0d\n");
}

// The first difference's source line from each log's listing: once when the two agree, one for each
// log when they do not, none where a listing has no line for the address.
TEST_F(LogFixture, TheFirstDifferenceShowsItsSourceLine) {
    const std::string log = loopLog();
    const std::string b = replacedInRecord(log, 5, " A=42", " A=43");
    ListingSource listing, other;
    listing.lines = {{0x1009, "        INCA            next letter"}};
    other.lines = {{0x1009, "        INCA"}};
    struct Case {
        const ListingSource& a;
        const ListingSource& b;
        std::string lines;
    };
    const ListingSource none;
    const Case kCases[] = {
        {listing, listing, "source:         INCA            next letter\n"},
        {listing, other, "source in A:         INCA            next letter\nsource in B:         INCA\n"},
        {none, other, "source in B:         INCA\n"},
        {none, none, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.lines);
        LogReader ra, rb;
        openLogText(ra, log);
        openLogText(rb, b);
        std::ostringstream out;
        EXPECT_EQ(diffLogs(ra, rb, {}, "", out, c.a, c.b), DiffResult::Different);
        EXPECT_EQ(out.str(), "first difference at record 5: address 1009 in A, 1009 in B\n" + c.lines +
                                 kContextOfRecord5 + "A: 42 -> 43\n");
    }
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
