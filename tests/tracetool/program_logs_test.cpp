// The three commands on the logs of the real programs: every example traced by the real ferrox in a
// folder of its own, and every benchmark program traced through the board as ferrox traces it.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/bench_programs.h"
#include "board/board.h"
#include "formats/listing.h"
#include "log_fixture.h"
#include "tracetool/command_line.h"

namespace ferrox::trace {
namespace {

using testing::LogFixture;

std::size_t recordsIn(const std::string& log) {
    std::size_t n = 0;
    for (std::size_t at = log.find("\n>>>"); at != std::string::npos; at = log.find("\n>>>", at + 1)) ++n;
    return n;
}

struct ProgramLogs : LogFixture {
    int shell(const std::string& command) const {
        const int rc = std::system(("cd '" + folder.string() + "' && " + command).c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    void copyFrom(const std::string& from, const std::string& name) const {
        std::filesystem::copy_file(std::filesystem::path(from) / name, folder / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    int trace(const std::string& arguments) const {
        return shell("'" FERROX_TRACE_BINARY "' " + arguments + " > trace.out 2>&1");
    }

    // view, stats, export and diff on NAME.log, which has `records` records; the source lines come from
    // NAME.lst. The cycles that stats counts are the page's total and the export's sum, read back by
    // Python's csv and json modules.
    void checkCommands(const std::string& name, std::size_t records, const std::string& busiestSource) {
        ASSERT_GT(records, 0u);
        const std::string log = name + ".log";
        EXPECT_EQ(trace("view " + log), 0) << readFile("trace.out");
        EXPECT_EQ(readFile("trace.out"), name + ".html: " + std::to_string(records) + " records\n");
        const std::string page = readFile(name + ".html");
        EXPECT_NE(page.find("\"records\":" + std::to_string(records) + ",\"cut\":false"), std::string::npos);

        EXPECT_EQ(trace("stats " + log), 0) << readFile("trace.out");
        const std::string stats = readFile("trace.out");
        EXPECT_EQ(stats.rfind(log + ": " + std::to_string(records) + " records at ", 0), 0u) << stats;
        EXPECT_NE(stats.find(busiestSource), std::string::npos) << stats;
        const std::string cyclesMark = "\n" + log + ": ";
        const std::size_t at = stats.find(cyclesMark);
        ASSERT_NE(at, std::string::npos) << stats;
        const std::string cycles = stats.substr(
            at + cyclesMark.size(), stats.find(' ', at + cyclesMark.size()) - at - cyclesMark.size());
        EXPECT_GT(std::stoull(cycles), records) << stats;
        EXPECT_NE(stats.find(cyclesMark + cycles + " cycles, "), std::string::npos) << stats;
        EXPECT_NE(stats.find("\nbusiest addresses by cycles\n"), std::string::npos) << stats;
        EXPECT_NE(page.find(",\"cycles\":" + cycles + ","), std::string::npos);

        EXPECT_EQ(shell("'" FERROX_TRACE_BINARY "' export " + log + " > " + name + ".csv"), 0);
        EXPECT_EQ(trace("export --jsonl " + log + " -o " + name + ".jsonl"), 0) << readFile("trace.out");
        EXPECT_EQ(
            shell("python3 '" FERROX_SOURCE_FOLDER "/tests/tracetool/read_export.py' " + name + ".csv " +
                  name + ".jsonl " + std::to_string(records) + " " + cycles + " > python.out 2>&1"),
            0)
            << readFile("python.out");

        EXPECT_EQ(trace("diff " + log + " " + log), 0) << readFile("trace.out");
        std::string changed = readFile(log);
        const std::size_t last = changed.rfind("\n  mem[0f09]=");
        changed[last + 13] = changed[last + 13] == '0' ? '1' : '0';
        writeFile("changed.log", changed);
        EXPECT_EQ(trace("diff " + log + " changed.log"), 1);
        EXPECT_NE(readFile("trace.out").find("first difference at record " + std::to_string(records) + ":"),
                  std::string::npos)
            << readFile("trace.out");
    }
};

TEST_F(ProgramLogs, EveryExampleTracedByFerrox) {
    struct Case {
        const char* name;
        const char* typed;
        const char* busiestSource;
    };
    const Case kCases[] = {
        {"hello", "", "JSR     PUTS"},
        {"sum", "", "NEXT    LDA     ,X+"},
        {"key", "x\n", "JSR     GETCH"},
        {"delay", "", "LOOP    LEAX    -1,X"},
    };
    copyFrom(FERROX_RUN_FOLDER, "kernrom.obj");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string base = c.name;
        for (const char* ext : {".obj", ".lst", ".lim"})
            if (std::filesystem::exists(std::string(FERROX_RUN_FOLDER) + "/" + base + ext))
                copyFrom(FERROX_RUN_FOLDER, base + ext);
        writeFile("session.in", "S " + base + ".obj\nL\ng 1000\n" + c.typed + "Q\n");
        ASSERT_EQ(shell("timeout 20 '" FERROX_BINARY "' < session.in > session.out 2>&1"), 0);
        checkCommands(base, recordsIn(readFile(base + ".log")), c.busiestSource);
    }
}

// What the program itself says on its own streams: the version, one line for a file that is not a log,
// and no page when the page's file cannot be written whole.
TEST_F(ProgramLogs, TheProgramsOwnAnswers) {
    EXPECT_EQ(shell("'" FERROX_TRACE_BINARY "' --version > out.txt 2> err.txt"), 0);
    EXPECT_EQ(readFile("out.txt"), "ferrox-trace 1.0\n");
    EXPECT_EQ(readFile("err.txt"), "");

    copyFrom(FERROX_RUN_FOLDER, "kernrom.obj");
    for (const char* name : {"sum.obj", "sum.lst", "sum.lim"}) copyFrom(FERROX_RUN_FOLDER, name);
    writeFile("session.in", "S sum.obj\nL\ng 1000\nQ\n");
    ASSERT_EQ(shell("timeout 20 '" FERROX_BINARY "' < session.in > session.out 2>&1"), 0);
    writeFile("notalog", "hello\n");
    EXPECT_EQ(shell("'" FERROX_TRACE_BINARY "' diff sum.log notalog > out.txt 2> err.txt"), 2);
    EXPECT_EQ(readFile("out.txt"), "");
    EXPECT_EQ(readFile("err.txt"),
              "ferrox-trace: notalog is not an execution log (line 1: expected a record, a line beginning "
              "with \">>>\")\n");

    // A file size limit makes the writes fail part of the way; the page that was there stays.
    writeFile("sum.html", "the page before\n");
    EXPECT_EQ(shell("trap '' XFSZ; ulimit -f 8; '" FERROX_TRACE_BINARY "' view sum.log > out.txt 2> err.txt"),
              2);
    EXPECT_EQ(readFile("out.txt"), "");
    EXPECT_EQ(readFile("err.txt"), "ferrox-trace: cannot write sum.html\n");
    EXPECT_EQ(readFile("sum.html"), "the page before\n");
    EXPECT_FALSE(std::filesystem::exists(folder / ".sum.html.part"));
    EXPECT_EQ(trace("view sum.log"), 0) << readFile("trace.out");
}

// Two traced runs of sum in two sessions, the first log renamed run1.log: its listing is sum.lst,
// named by --lst. The second session typed a command first, so the monitor's receive ring and its
// pointers stand elsewhere: diff says those cells are the monitor's own and how to leave them out,
// and without them the runs are the same.
TEST_F(ProgramLogs, TwoRunsOfOneProgram) {
    copyFrom(FERROX_RUN_FOLDER, "kernrom.obj");
    for (const char* name : {"sum.obj", "sum.lst", "sum.lim"}) copyFrom(FERROX_RUN_FOLDER, name);
    writeFile("first.in", "S sum.obj\nL\ng 1000\nQ\n");
    ASSERT_EQ(shell("timeout 20 '" FERROX_BINARY "' < first.in > first.out 2>&1 && mv sum.log run1.log"), 0);
    writeFile("second.in", "S sum.obj\nd 1000\nL\ng 1000\nQ\n");
    ASSERT_EQ(shell("timeout 20 '" FERROX_BINARY "' < second.in > second.out 2>&1"), 0);
    const std::string busiest = "NEXT    LDA     ,X+";

    // The source lines of run1.log: none without --lst, sum.lst's with it.
    EXPECT_EQ(trace("view run1.log"), 0) << readFile("trace.out");
    EXPECT_EQ(readFile("run1.html").find(busiest), std::string::npos);
    EXPECT_EQ(trace("view run1.log --lst sum.lst"), 0) << readFile("trace.out");
    EXPECT_NE(readFile("run1.html").find(busiest), std::string::npos);
    EXPECT_EQ(trace("stats --lst sum.lst run1.log"), 0);
    EXPECT_NE(readFile("trace.out").find("  " + busiest), std::string::npos) << readFile("trace.out");
    EXPECT_EQ(trace("export run1.log --lst sum.lst -o run1.csv"), 0) << readFile("trace.out");
    EXPECT_NE(readFile("run1.csv").find(",cycles,source,mem["), std::string::npos);
    EXPECT_NE(readFile("run1.csv").find(",\"" + busiest), std::string::npos);
    EXPECT_EQ(trace("view run1.log --lst nothing.lst"), 2);
    EXPECT_EQ(readFile("trace.out"), "ferrox-trace: cannot read the listing nothing.lst\n");

    EXPECT_EQ(trace("diff run1.log sum.log"), 1);
    const std::string different = readFile("trace.out");
    const std::string note = " (its I/O cells and buffers); --no-monitor-cells leaves them out\n";
    ASSERT_GT(different.size(), note.size());
    EXPECT_EQ(different.substr(different.size() - note.size()), note) << different;
    EXPECT_NE(different.find("mem[0015]"), std::string::npos) << different;
    EXPECT_EQ(trace("diff --no-monitor-cells run1.log sum.log"), 0) << readFile("trace.out");
    EXPECT_EQ(readFile("trace.out"), "A: run1.log\nB: sum.log\nthe logs are the same: " +
                                         std::to_string(recordsIn(readFile("sum.log"))) + " records\n");

    // A register changed in record 14: the difference shows its source line from sum.lst.
    std::string changed = readFile("run1.log");
    std::size_t at = changed.find("\n>>>");
    for (int n = 1; n < 14; ++n) at = changed.find("\n>>>", at + 1);
    at = changed.find(" B=", at) + 3;
    changed[at] = changed[at] == '0' ? '1' : '0';
    writeFile("changed.log", changed);
    EXPECT_EQ(trace("diff --registers-only run1.log changed.log --lst sum.lst"), 1);
    const std::string shown = readFile("trace.out");
    EXPECT_NE(shown.find("first difference at record 14: address 100c in A, 100c in B\nsource: " + busiest),
              std::string::npos)
        << shown;
}

TEST_F(ProgramLogs, EveryBenchmarkProgramTracedByTheBoard) {
    constexpr int kSteps = 3000;
    for (const bench::Program& p : bench::kPrograms) {
        SCOPED_TRACE(p.name);
        auto rig = bench::boardWithProgram(FERROX_BENCH_FOLDER, p);
        ASSERT_TRUE(rig);
        Board& board = rig->board;
        std::ifstream listing(std::string(FERROX_BENCH_FOLDER) + "/" + p.name + ".lst");
        board.trace.listing.inOrder = readListing(listing);
        for (uint16_t a : board.trace.listing.inOrder) board.trace.listing.listed.set(a);
        board.trace.watchList = {bench::kResult, uint16_t(bench::kResult + 1), bench::kRounds};
        board.trace.loggingPrepared = true;
        const std::string name = p.name;
        ASSERT_TRUE(openLog(board.trace.log, path(name + ".log")));
        for (int n = 0; n < kSteps; ++n) ASSERT_TRUE(step(board));
        closeLog(board.trace.log);
        copyFrom(FERROX_BENCH_FOLDER, name + ".lst");
        const std::size_t records = recordsIn(readFile(name + ".log"));
        EXPECT_EQ(records, std::size_t(kSteps)) << "every instruction of a benchmark program is listed";
        checkCommands(name, records, "  ");
    }
}

}  // namespace
}  // namespace ferrox::trace
