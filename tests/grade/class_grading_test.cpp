// A class through the real programs: every verdict, a warning, the inputs that cannot be graded, the
// comparison modes, {start}, the limits, the CSV file and the pages to hand back, and the same grades
// whatever the number of processes.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "grade_fixture.h"

namespace ferrox {
namespace {

using testing::GradeFixture;
using testing::kClass;
using testing::kSessions;

TEST_F(GradeFixture, EveryVerdictOfTheClass) {
    const auto graded = grade(std::string(kSessions) + " --cells COUNT " + kClass);
    EXPECT_EQ(graded.status, 1) << graded.errors;
    const auto [out, place] = testing::withoutRunawayPlace(graded.out);
    EXPECT_TRUE(
        std::regex_match(place, std::regex("[0-9a-f]{4} \\((erin\\.asm:1[5-8]: .+|outside the program: in "
                                           "the monitor or memory it did not load)\\)")))
        << place;
    EXPECT_EQ(
        out,
        "student  three              none               total\n"
        "alice    pass               pass               2/2\n"
        "bob      pass               pass               2/2\n"
        "carol    wrong output       pass               1/2\n"
        "dave     does not assemble  does not assemble  0/2\n"
        "erin     runaway            pass               1/2\n"
        "frank    waiting for input  waiting for input  0/2\n"
        "grace    ferrox failure     ferrox failure     0/2\n"
        "heidi    pass               pass               2/2\n"
        "ivan     not graded         not graded         0/2\n"
        "judy     not graded         not graded         0/2\n"
        "kim      wrong cells        pass               1/2\n"
        "lena     not loaded         not loaded         0/2\n"
        "mike     no such start      no such start      0/2\n"
        "nina     no such name       no such name       0/2\n"
        "olga     pass               pass               2/2\n"
        "carol, three: wrong output: expected line 5 \"***\", got line 5 \"****\"\n"
        "dave: does not assemble: dave.asm:13: error: undefined symbol 'CUONT' (did you mean 'COUNT'?)\n"
        "erin, three: runaway: stopped at the step limit, at PLACE\n"
        "frank, three: waiting for input: the session ended while the program waited for a line\n"
        "frank, none: waiting for input: the session ended while the program waited for a line\n"
        "grace, three: ferrox failure: ferrox ended by signal 11\n"
        "grace, none: ferrox failure: ferrox ended by signal 11\n"
        "ivan: not graded: folder ivan holds 2 .asm files; leave only the one to grade\n"
        "judy: not graded: folder judy holds no .asm file\n"
        "kim, three: wrong cells: memory: expected COUNT: 03, got COUNT: 00\n"
        "lena: lena.asm:4: warning: no ORG: the code starts at $0000, in the monitor's memory; programs "
        "for the board start at USERRAM ($1000)\n"
        "lena, three: not loaded: \"prog.obj\" not loaded: it has bytes at 0000, in the monitor's memory "
        "0000-0fff (put it at 1000 or above with ORG).\n"
        "lena, none: not loaded: \"prog.obj\" not loaded: it has bytes at 0000, in the monitor's memory "
        "0000-0fff (put it at 1000 or above with ORG).\n"
        "mike, three: no such start: the session's g START: unknown symbol 'START'; the program's END "
        "line gives 1011 (MAIN) (g {start} in the session starts any program there)\n"
        "mike, none: no such start: the session's g START: unknown symbol 'START'; the program's END "
        "line gives 1011 (MAIN) (g {start} in the session starts any program there)\n"
        "nina, three: no such name: --cells COUNT: unknown symbol 'COUNT' (the program does not define "
        "it)\n"
        "nina, none: no such name: --cells COUNT: unknown symbol 'COUNT' (the program does not define "
        "it)\n"
        "olga: olga.asm:25: warning: value 511 ($1ff) truncated to 8 bits: $ff\n");
    EXPECT_EQ(graded.errors,
              "ferrox-grade: folder ivan holds 2 .asm files; leave only the one to grade\n"
              "ferrox-grade: folder judy holds no .asm file\n")
        << "no progress bar when standard error is not a terminal";
}

TEST_F(GradeFixture, EveryonePassingIsExitStatusZero) {
    const auto graded = grade(std::string(kSessions) + " alice.asm bob heidi.asm");
    EXPECT_EQ(graded.status, 0) << graded.out << graded.errors;
    EXPECT_EQ(graded.out,
              "student  three  none  total\n"
              "alice    pass   pass  2/2\n"
              "bob      pass   pass  2/2\n"
              "heidi    pass   pass  2/2\n");
}

// The same class, one process or several: the same grades in the same order. Sixteen sanitized runs at
// once on a busy machine can take longer than the default time limit: the step limit alone decides here.
TEST_F(GradeFixture, ParallelGradesAreTheSame) {
    const std::string limits = " --time-limit 120 ";
    const auto one = grade(std::string(kSessions) + limits + "-j 1 " + kClass);
    for (const char* jobs : {"-j 2", "-j 5", "-j16"}) {
        const auto many = grade(std::string(kSessions) + limits + jobs + " " + kClass);
        EXPECT_EQ(many.out, one.out) << jobs;
        EXPECT_EQ(many.status, one.status) << jobs;
    }
}

struct ModeCase {
    const char* what;
    std::string options;
    std::string submissions;
    int status;
    std::string line;  // a line the output must hold
};

const ModeCase kModes[] = {
    {"--exact sees heidi's trailing space", "--exact", "alice.asm heidi.asm", 1,
     "heidi, three: wrong output: expected line 5 \"***\", got line 5 \"*** \"\n"},
    {"by default it is ignored", "", "heidi.asm", 0, "heidi    pass   pass  2/2\n"},
    {"--cells-only: carol's count is right", "--cells-only COUNT", "carol.asm kim.asm", 1,
     "carol    pass         pass  2/2\n"},
    {"--cells-only: kim's is not", "--cells-only COUNT", "carol.asm kim.asm", 1,
     "kim, three: wrong cells: memory: expected COUNT: 03, got COUNT: 00\n"},
    {"--cells with an address range", "--cells 1000-1001", "alice.asm", 0, "alice    pass   pass  2/2\n"},
    {"--trace sees heidi's extra instructions", "--trace", "alice.asm heidi.asm", 1,
     "heidi, three: trace differs: first difference at record"},
    {"--trace: a wrong output is still wrong output", "--trace", "carol.asm", 1,
     "carol, three: wrong output: expected line "},
    {"oscar's capitals fail by default", "", "oscar.asm", 1,
     "oscar, three: wrong output: expected line 4 \"how many stars? 3\", got line 4 \"How Many  stars? "
     "3\"\n"},
    {"--loose passes them", "--loose", "oscar.asm", 0, "oscar    pass   pass  2/2\n"},
    {"--ignore leaves pat's own line out: her first difference is a line further down",
     "--ignore '^\\(stars by'", "pat.asm", 1,
     "pat, three: wrong output: expected line 5 \"***\", got line 6 \"****\"\n"},
    {"no such start for a session's g START", "", "mike.asm", 1,
     "mike, three: no such start: the session's g START: unknown symbol 'START'; the program's END line "
     "gives "
     "1011 (MAIN) (g {start} in the session starts any program there)\n"},
    // Where the count runs out (her loop or the monitor's PUTCH it calls) depends on the monitor's code;
    // the form of the place is checked with the whole class.
    {"the step limit names where erin was", "--max-steps 10M --time-limit 60", "erin.asm", 1,
     "erin, three: runaway: stopped at the step limit, at "},
    {"--trace passes the same program", "--trace", "alice.asm", 0, "alice    pass   pass  2/2\n"},
    {"the time limit", "--max-steps 4G --time-limit 2", "erin.asm", 1,
     "erin, three: runaway: stopped at the time limit\n"},
    {"a lower step limit", "--max-steps 100", "alice.asm", 2,
     "the reference stars.asm fails session three: runaway (stopped at the step limit, at "},
};

// g {start}: each program where its END line starts it, whatever the name (mike's is MAIN, at 1011);
// quinn's END gives none, so only --start names hers.
const ModeCase kStarts[] = {
    {"{start} is each one's END", "", "alice.asm mike.asm", 0,
     "student  start  total\nalice    pass   1/1\nmike     pass   1/1\n"},
    {"an END without a start", "", "quinn.asm", 1,
     "quinn, start: no such start: the session's g {start}: the program's END line gives no start address "
     "(write END START, or grade with --start NAME)\n"},
    {"--start names it", "--start START", "mike.asm quinn.asm", 0, "quinn    pass   1/1\n"},
    {"--start a name she lacks", "--start BEGIN", "quinn.asm", 1,
     "quinn, start: no such start: the session's g {start}: unknown symbol 'BEGIN'; the program's END line "
     "gives no start address\n"},
};

TEST_F(GradeFixture, StartPlaceholder) {
    for (const ModeCase& c : kStarts) {
        SCOPED_TRACE(c.what);
        const auto graded =
            grade("--reference stars.asm --session start.txt " + c.options + " " + c.submissions);
        EXPECT_EQ(graded.status, c.status) << graded.out << graded.errors;
        EXPECT_NE(graded.out.find(c.line), std::string::npos) << graded.out << graded.errors;
    }
}

TEST_F(GradeFixture, ComparisonModesAndLimits) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.what);
        const auto graded = grade(std::string(kSessions) + " " + c.options + " " + c.submissions);
        EXPECT_EQ(graded.status, c.status) << graded.out << graded.errors;
        EXPECT_NE((graded.out + graded.errors).find(c.line), std::string::npos)
            << graded.out << graded.errors;
    }
}

struct BadInputCase {
    const char* what;
    std::string arguments;
    int status;
    std::string errors;  // standard error, whole
    bool graded;         // the table was still written
};

const BadInputCase kBadInputs[] = {
    {"a session file that does not exist",
     "--reference stars.asm --session three.txt --session missing.txt alice.asm", 2,
     "ferrox-grade: session missing.txt: no such file\n", true},
    {"a session without {prog}", "--reference stars.asm --session three.txt --session stars.asm alice.asm", 2,
     "ferrox-grade: session stars.asm: {prog} is missing (write S {prog}.obj where the program is loaded)\n",
     true},
    {"a reference that does not assemble", "--reference dave.asm --session three.txt alice.asm", 2,
     "ferrox-grade: the reference dave.asm does not assemble: dave.asm:13: error: undefined symbol 'CUONT' "
     "(did you mean 'COUNT'?)\n",
     false},
    {"a reference that fails its own session", "--reference frank.asm --session three.txt alice.asm", 2,
     "ferrox-grade: the reference frank.asm fails session three: waiting for input (the session ended while "
     "the program waited for a line)\n",
     false},
    {"a reference that its session cannot start", "--reference mike.asm --session three.txt alice.asm", 2,
     "ferrox-grade: the reference mike.asm fails session three: no such start (the session's g START: "
     "unknown "
     "symbol 'START'; the program's END line gives 1011 (MAIN) (g {start} in the session starts any program "
     "there))\n",
     false},
    {"a reference that ferrox does not load", "--reference lena.asm --session three.txt alice.asm", 2,
     "ferrox-grade: the reference lena.asm fails session three: not loaded (\"prog.obj\" not loaded: it has "
     "bytes at 0000, in the monitor's memory 0000-0fff (put it at 1000 or above with ORG).)\n",
     false},
    {"a reference that is missing", "--reference nobody.asm --session three.txt alice.asm", 2,
     "ferrox-grade: reference nobody.asm: no such file or folder\n", false},
    {"a submission that is missing", "--reference stars.asm --session three.txt alice.asm nobody.asm", 1,
     "ferrox-grade: nobody.asm: no such file or folder\n", true},
    {"a submission that is no source", "--reference stars.asm --session three.txt alice.asm three.txt", 1,
     "ferrox-grade: three.txt: not an .asm file\n", true},
    {"no session", "--reference stars.asm alice.asm", 2,
     "ferrox-grade: no --session SESSION\n" +
         std::string(
             "usage: ferrox-grade --reference REF.asm --session SESSION [--session SESSION]... [options] "
             "SUBMISSION...\nTry 'ferrox-grade --help' for more.\n"),
     false},
    {"an unknown option", "--reference stars.asm --session three.txt --fast alice.asm", 2,
     "ferrox-grade: unknown option --fast\n" +
         std::string(
             "usage: ferrox-grade --reference REF.asm --session SESSION [--session SESSION]... [options] "
             "SUBMISSION...\nTry 'ferrox-grade --help' for more.\n"),
     false},
    {"a wrong cell list", "--reference stars.asm --session three.txt --cells 2000-1000 alice.asm", 2,
     "ferrox-grade: --cells: '2000-1000' is not a range of 1 to 256 cells (from-to, both hexadecimal)\n" +
         std::string("usage: ferrox-grade --reference REF.asm --session SESSION [--session SESSION]... "
                     "[options] SUBMISSION...\nTry 'ferrox-grade --help' for more.\n"),
     false},
};

TEST_F(GradeFixture, BadInputIsOneLineEach) {
    for (const BadInputCase& c : kBadInputs) {
        SCOPED_TRACE(c.what);
        const auto graded = grade(c.arguments);
        EXPECT_EQ(graded.status, c.status) << graded.out;
        EXPECT_EQ(graded.errors, c.errors);
        EXPECT_EQ(graded.out.find("alice    pass") != std::string::npos, c.graded) << graded.out;
    }
}

// The CSV file read back by Python's csv module: the path tells two amy.asm apart, and passed, sessions
// and warnings are numbers a spreadsheet adds up.
TEST_F(GradeFixture, CsvFileReadBack) {
    const auto graded = grade(std::string(kSessions) + " --csv '" + temporary.file("grades.csv") +
                              "' alice.asm bob carol.asm dave.asm lena.asm");
    EXPECT_EQ(graded.status, 1);
    EXPECT_EQ(std::system(("python3 '" FERROX_CLASS_FOLDER "/../read_grades.py' '" +
                           temporary.file("grades.csv") + "' > '" + temporary.file("read.out") + "' 2>&1")
                              .c_str()),
              0)
        << temporary.read("read.out");
    const std::string noOrg =
        "lena.asm:4: warning: no ORG: the code starts at $0000, in the monitor's memory; programs for the "
        "board start at USERRAM ($1000)";
    const std::string notLoaded =
        "\"prog.obj\" not loaded: it has bytes at 0000, in the monitor's memory 0000-0fff (put it at 1000 or "
        "above with ORG).";
    EXPECT_EQ(temporary.read("read.out"),
              "alice|alice.asm|three|pass||2|2|0\n"
              "alice|alice.asm|none|pass||2|2|0\n"
              "bob|bob/stars.asm|three|pass||2|2|0\n"
              "bob|bob/stars.asm|none|pass||2|2|0\n"
              "carol|carol.asm|three|wrong output|expected line 5 \"***\", got line 5 \"****\"|1|2|0\n"
              "carol|carol.asm|none|pass||1|2|0\n"
              "dave|dave.asm|three|does not assemble|dave.asm:13: error: undefined symbol 'CUONT' (did you "
              "mean 'COUNT'?)|0|2|0\n"
              "dave|dave.asm|none|does not assemble|dave.asm:13: error: undefined symbol 'CUONT' (did you "
              "mean 'COUNT'?)|0|2|0\n"
              "lena|lena.asm|three|not loaded|" +
                  notLoaded +
                  "|0|2|1\n"
                  "lena|lena.asm|none|not loaded|" +
                  notLoaded +
                  "|0|2|1\n"
                  "passed in all: 5\n");
    EXPECT_NE(graded.out.find("lena: " + noOrg + "\n"), std::string::npos) << graded.out;
}

// Two students of one name in two folders: the CSV's path and the pages' file names tell them apart.
TEST_F(GradeFixture, FeedbackPagesOnePerSubmission) {
    std::filesystem::create_directories(folder / "a");
    std::filesystem::create_directories(folder / "b");
    std::filesystem::copy_file(FERROX_CLASS_FOLDER "/carol.asm", folder / "a/amy.asm");
    std::filesystem::copy_file(FERROX_CLASS_FOLDER "/lena.asm", folder / "b/amy.asm");
    const std::string in =
        std::string(" '") + (folder / "a/amy.asm").string() + "' '" + (folder / "b/amy.asm").string() + "'";
    const auto graded = grade(std::string(kSessions) + " --feedback '" + temporary.file("back") +
                              "' --csv '" + temporary.file("grades.csv") + "'" + in + " alice.asm");
    EXPECT_EQ(graded.status, 1) << graded.errors;
    std::vector<std::string> pages;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "back"))
        pages.push_back(entry.path().filename().string());
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (std::vector<std::string>{"alice.html", "amy-2.html", "amy.html"}));
    const std::string first = temporary.read("back/amy.html"), second = temporary.read("back/amy-2.html");
    EXPECT_NE(first.find("expected line 5 &quot;***&quot;, got line 5 &quot;****&quot;"), std::string::npos);
    EXPECT_EQ(first.find("not loaded"), std::string::npos) << "only the student's own results";
    EXPECT_NE(second.find("not loaded"), std::string::npos);
    EXPECT_NE(second.find("warning: no ORG"), std::string::npos);
    EXPECT_EQ(second.find("alice"), std::string::npos) << "nothing of the others";
    EXPECT_NE(temporary.read("back/alice.html").find("2 of 2 sessions pass"), std::string::npos);
    const std::string csv = temporary.read("grades.csv");
    EXPECT_NE(csv.find("amy," + (folder / "a/amy.asm").string() + ",three,wrong output"), std::string::npos)
        << csv;
    EXPECT_NE(csv.find("amy," + (folder / "b/amy.asm").string() + ",three,not loaded"), std::string::npos)
        << csv;
}

// "-" puts a report on standard output, alone: the table then goes to the error stream.
TEST_F(GradeFixture, ReportOnStandardOutput) {
    const std::string submissions = " alice.asm dave.asm";
    const auto toFile =
        grade(std::string(kSessions) + " --csv '" + temporary.file("grades.csv") + "'" + submissions);
    const auto toOutput = grade(std::string(kSessions) + " --csv -" + submissions);
    EXPECT_EQ(toOutput.status, toFile.status);
    EXPECT_EQ(toOutput.out, temporary.read("grades.csv"));
    EXPECT_NE(toOutput.errors.find(toFile.out), std::string::npos) << toOutput.errors;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(FERROX_CLASS_FOLDER) / "-"));
}

TEST_F(GradeFixture, HelpAndVersion) {
    const auto help = grade("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* mentioned : {"--reference", "--session", "{prog}", "{start}", "--start", "--exact",
                                  "--loose", "--ignore", "--cells", "--trace", "-j N", "--csv", "--html",
                                  "--feedback", "not loaded", "no such start", "Exit status"})
        EXPECT_NE(help.out.find(mentioned), std::string::npos) << mentioned;
    EXPECT_EQ(grade("--version").out, "ferrox-grade 1.0\n");
}

}  // namespace
}  // namespace ferrox
