// The command line: exit statuses, where the page goes, and one clear line for each kind of bad input.
#include "tracetool/command_line.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "log_fixture.h"

namespace ferrox::trace {
namespace {

using testing::LogFixture;

struct CommandRun {
    int status;
    std::string out, err;
};

CommandRun run(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = runTraceCommand(arguments, out, err);
    return {status, out.str(), err.str()};
}

TEST_F(LogFixture, ViewWritesThePageBesideTheLog) {
    writeFile("loop.log", loopLog());
    CommandRun r = run({"view", path("loop.log")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, path("loop.html") + ": 18 records\n");
    EXPECT_NE(readFile("loop.html").find("\"records\":18"), std::string::npos);

    r = run({"view", path("loop.log"), "-o", path("elsewhere.html")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readFile("elsewhere.html").find("\"title\":\"loop.log\""), std::string::npos);
}

TEST_F(LogFixture, ViewShowsTheListingsSourceLines) {
    writeFile("loop.log", loopLog());
    writeFile("loop.lst", "    9        1007 a7 84           LOOP    STA     ,X      keep A\n");
    ASSERT_EQ(run({"view", path("loop.log")}).status, 0);
    EXPECT_NE(readFile("loop.html").find("\"LOOP    STA     ,X      keep A\""), std::string::npos);
}

// A log renamed (or named by L) away from its program's listing: --lst names the listing, for every
// command that shows source lines; without it they show none.
TEST_F(LogFixture, AListingByAnotherName) {
    const std::string log = loopLog();
    writeFile("run1.log", log);
    writeFile("run2.log", testing::replacedInRecord(log, 4, " A=41", " A=40"));
    writeFile("loop.lst", "    9        1007 a7 84           LOOP    STA     ,X      keep A\n");
    const std::string lst = path("loop.lst"), run1 = path("run1.log"), run2 = path("run2.log");
    const std::string source = "LOOP    STA     ,X      keep A";
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string shows;  // in the output, or in the page written
    };
    const Case kCases[] = {
        {{"view", run1, "--lst", lst}, 0, "\"" + source + "\""},
        {{"stats", "--lst", lst, run1}, 0, "  " + source + "\n"},
        {{"export", run1, "--lst", lst}, 0, ",4,\"" + source + "\",41\r\n"},
        {{"export", "--jsonl", run1, "--lst", lst}, 0, "\"source\":\"" + source + "\""},
        {{"diff", run1, run2, "--lst", lst}, 1, "in B\nsource: " + source + "\n"},
        {{"diff", "--lst", lst, run1, run2, "--lst", lst}, 1, "in B\nsource: " + source + "\n"},
        {{"diff", run1, run2, "--lst", lst, "--lst", path("run1.log")},
         1,
         "in B\nsource in A: " + source + "\n"},
    };
    for (const Case& c : kCases) {
        std::string arguments;
        for (const std::string& a : c.arguments) arguments += a + " ";
        SCOPED_TRACE(arguments);
        std::vector<std::string> without;
        for (std::size_t i = 0; i < c.arguments.size(); ++i) {
            if (c.arguments[i] == "--lst")
                ++i;
            else
                without.push_back(c.arguments[i]);
        }
        for (const bool withListing : {true, false}) {
            std::filesystem::remove(folder / "run1.html");
            const CommandRun r = run(withListing ? c.arguments : without);
            EXPECT_EQ(r.status, c.status) << r.err;
            const std::string shown = c.arguments[0] == "view" ? readFile("run1.html") : r.out;
            EXPECT_EQ(shown.find(c.shows) != std::string::npos, withListing) << shown;
        }
    }
}

TEST_F(LogFixture, ACutLogIsUsedAndSaidToBeCut) {
    writeFile("cut.log", testing::firstRecords(loopLog(), 5) + "\n>>>100a  5a  decb\n-->Exec");
    CommandRun r = run({"view", path("cut.log")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, path("cut.log") + " was cut in the middle of record 6; its 5 whole records are used\n" +
                         path("cut.html") + ": 5 records\n");
    r = run({"stats", path("cut.log")});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("was cut in the middle of record 6; its 5 whole records are counted"),
              std::string::npos);
    r = run({"export", path("cut.log")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 6) << "the header and five rows";
    EXPECT_EQ(r.err, path("cut.log") + " was cut in the middle of record 6; its 5 whole records are used\n");
}

TEST_F(LogFixture, ExportToAFileOrStandardOutput) {
    writeFile("loop.log", loopLog());
    CommandRun r = run({"export", path("loop.log")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("record,address,code,", 0), 0u) << r.out;
    const std::string csv = r.out;
    r = run({"export", path("loop.log"), "-o", path("loop.csv")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile("loop.csv"), csv);
    EXPECT_FALSE(std::filesystem::exists(folder / ".loop.csv.part"));
    r = run({"export", "--jsonl", path("loop.log")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("{\"record\":1,", 0), 0u) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 18);
    EXPECT_FALSE(run({"export", path("loop.log"), "-o", path("no-such-folder/x.csv")}).status == 0);
}

TEST_F(LogFixture, DiffExitStatus) {
    const std::string log = loopLog();
    writeFile("a.log", log);
    writeFile("b.log", testing::replacedInRecord(log, 7, " B=02", " B=12"));
    writeFile("short.log", testing::firstRecords(log, 2));
    writeFile("text.txt", "not a log\n");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* says;
    };
    const Case kCases[] = {
        {{"diff", path("a.log"), path("a.log")}, 0, "the logs are the same: 18 records\n"},
        {{"diff", path("a.log"), path("b.log")}, 1, "\nB: 02 -> 12\n"},
        {{"diff", path("a.log"), path("b.log"), "--all"}, 1, "record 7 (100b): B\n1 record differs\n"},
        {{"diff", path("a.log"), path("b.log"), "--registers-only"}, 1, "B: 02 -> 12"},
        {{"diff", path("a.log"), path("short.log")}, 1, "B ends after record 2\n"},
        {{"diff", path("a.log"), path("text.txt")}, 2, ""},
        {{"diff", path("missing.log"), path("a.log")}, 2, ""},
        {{"diff", path("a.log")}, 2, ""},
        {{"diff", path("a.log"), path("a.log"), "--some"}, 2, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.arguments.back());
        const CommandRun r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        if (c.status == 0 || c.status == 1) {
            EXPECT_EQ(r.out.substr(0, 3), "A: ") << "the two files are named first";
        }
        if (c.status == 2) {
            EXPECT_EQ(r.out, "") << "an error is the only thing said";
        }
    }
}

// Bad input: exit status 2 and one line on the error stream (bad usage adds the usage lines).
TEST_F(LogFixture, BadInputGetsOneLine) {
    writeFile("text.txt", "hello\n");
    writeFile("loop.log", loopLog());
    writeFile("broken.log", testing::replacedInRecord(loopLog(), 4, "  == indicated", "  == indicate"));
    std::filesystem::create_directories(folder / "sub.log");
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    const Case kCases[] = {
        {{"stats", path("missing.log")},
         "ferrox-trace: cannot open " + path("missing.log") + ": No such file or directory\n"},
        {{"view", path("missing.log")},
         "ferrox-trace: cannot open " + path("missing.log") + ": No such file or directory\n"},
        {{"stats", path("sub.log")}, "ferrox-trace: " + path("sub.log") + " is not a file\n"},
        {{"stats", path("text.txt")},
         "ferrox-trace: " + path("text.txt") +
             " is not an execution log (line 1: expected a record, a line "
             "beginning with \">>>\")\n"},
        {{"view", path("text.txt")},
         "ferrox-trace: " + path("text.txt") +
             " is not an execution log (line 1: expected a record, a line "
             "beginning with \">>>\")\n"},
        {{"stats", path("broken.log")},
         "ferrox-trace: " + path("broken.log") +
             " is broken after record 3 (line 146: expected \"  == indicated\")\n"},
        {{"export", path("broken.log"), "-o", path("broken.csv")},
         "ferrox-trace: " + path("broken.log") +
             " is broken after record 3 (line 146: expected \"  == indicated\")\n"},
        {{"export", path("missing.log")},
         "ferrox-trace: cannot open " + path("missing.log") + ": No such file or directory\n"},
        {{"export", path("loop.log"), "-o", path("loop.log")},
         "ferrox-trace: the export would replace the log " + path("loop.log") + "\n"},
        {{"diff", path("loop.log"), path("text.txt")},
         "ferrox-trace: " + path("text.txt") +
             " is not an execution log (line 1: expected a record, a line "
             "beginning with \">>>\")\n"},
        {{"diff", path("text.txt"), path("loop.log")},
         "ferrox-trace: " + path("text.txt") +
             " is not an execution log (line 1: expected a record, a line "
             "beginning with \">>>\")\n"},
        {{"view", path("loop.log"), "-o", path("loop.log")},
         "ferrox-trace: the page would replace the log " + path("loop.log") + "\n"},
        {{"view", path("loop.log"), "-o", path("no-such-folder/x.html")},
         "ferrox-trace: cannot write " + path("no-such-folder/x.html") + "\n"},
        // A listing named on the command line must be there; one beside the log may be missing.
        {{"view", path("loop.log"), "--lst", path("missing.lst")},
         "ferrox-trace: cannot read the listing " + path("missing.lst") + "\n"},
        {{"stats", path("loop.log"), "--lst", path("sub.log")},
         "ferrox-trace: cannot read the listing " + path("sub.log") + "\n"},
        {{"export", path("loop.log"), "--lst", path("missing.lst")},
         "ferrox-trace: cannot read the listing " + path("missing.lst") + "\n"},
        {{"diff", path("loop.log"), path("loop.log"), "--lst", path("text.txt"), "--lst",
          path("missing.lst")},
         "ferrox-trace: cannot read the listing " + path("missing.lst") + "\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.arguments[1]);
        const CommandRun r = run(c.arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "text.html")) << "no page of a file that is not a log";
    EXPECT_FALSE(std::filesystem::exists(folder / ".text.html.part"));
    EXPECT_NE(readFile("loop.log").find(">>>"), std::string::npos) << "the log is still there";
}

TEST(TraceCommandLine, UsageAndHelp) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {},
             {"show", "x.log"},
             {"view"},
             {"view", "a.log", "b.log"},
             {"view", "a.log", "-o"},
             {"stats"},
             {"stats", "a", "b"},
             {"stats", "a.log", "--mhz"},
             {"stats", "a.log", "--mhz", "0"},
             {"stats", "a.log", "--mhz", "-1"},
             {"stats", "a.log", "--mhz", "1MHz"},
             {"export"},
             {"export", "a.log", "b.log"},
             {"export", "a.log", "-o"},
             {"export", "a.log", "--csv"},
             {"view", "a.log", "--lst"},
             {"stats", "a.log", "--lst"},
             {"export", "a.log", "--lst"},
             {"diff", "a.log", "b.log", "--lst"},
             {"diff", "a.log", "b.log", "--lst", "a", "--lst", "b", "--lst", "c"},
             {"--version", "x"}}) {
        const CommandRun r = run(arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage: ferrox-trace view PROG.log [-o FILE.html]\n"), std::string::npos)
            << r.err;
    }
    const CommandRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("diff A.log B.log"), std::string::npos);
    EXPECT_NE(help.out.find("--no-monitor-cells       leave out the monitor's own cells"), std::string::npos);
    EXPECT_NE(help.out.find("--lst FILE.lst"), std::string::npos);
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    const CommandRun version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "ferrox-trace 1.0\n");
    EXPECT_EQ(version.err, "");
}

}  // namespace
}  // namespace ferrox::trace
