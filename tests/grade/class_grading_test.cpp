// A class of eleven through the real programs: every verdict, the inputs that cannot be graded, the
// comparison modes, the limits, and the same grades whatever the number of processes.
#include <string>

#include "grade_fixture.h"

namespace ferrox {
namespace {

using testing::GradeFixture;
using testing::kClass;
using testing::kSessions;

TEST_F(GradeFixture, EveryVerdictOfTheClass) {
    const auto graded = grade(std::string(kSessions) + " --cells COUNT " + kClass);
    EXPECT_EQ(graded.status, 1) << graded.errors;
    EXPECT_EQ(graded.out,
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
              "kim      wrong output       pass               1/2\n"
              "carol, three: wrong output: line 5: expected \"***\", got \"****\"\n"
              "dave: does not assemble: dave.asm:13: error: undefined symbol 'CUONT' (did you mean "
              "'COUNT'?)\n"
              "erin, three: runaway: stopped at the step limit\n"
              "frank, three: waiting for input: the session ended while the program waited for a line\n"
              "frank, none: waiting for input: the session ended while the program waited for a line\n"
              "grace, three: ferrox failure: ferrox ended by signal 11\n"
              "grace, none: ferrox failure: ferrox ended by signal 11\n"
              "ivan: not graded: folder ivan holds 2 .asm files; leave only the one to grade\n"
              "judy: not graded: folder judy holds no .asm file\n"
              "kim, three: wrong output: memory: expected COUNT: 03, got COUNT: 00\n");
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

// The same class, one process or several: the same grades in the same order.
TEST_F(GradeFixture, ParallelGradesAreTheSame) {
    const auto one = grade(std::string(kSessions) + " -j 1 " + kClass);
    for (const char* jobs : {"-j 2", "-j 5", "-j16"}) {
        const auto many = grade(std::string(kSessions) + " " + jobs + " " + kClass);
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
     "heidi, three: wrong output: line 5: expected \"***\", got \"*** \"\n"},
    {"by default it is ignored", "", "heidi.asm", 0, "heidi    pass   pass  2/2\n"},
    {"--cells-only: carol's count is right", "--cells-only COUNT", "carol.asm kim.asm", 1,
     "carol    pass          pass  2/2\n"},
    {"--cells-only: kim's is not", "--cells-only COUNT", "carol.asm kim.asm", 1,
     "kim, three: wrong output: memory: expected COUNT: 03, got COUNT: 00\n"},
    {"--cells with an address range", "--cells 1000-1001", "alice.asm", 0, "alice    pass   pass  2/2\n"},
    {"--trace sees heidi's extra instructions", "--trace", "alice.asm heidi.asm", 1,
     "heidi, three: wrong output: trace: first difference at record"},
    {"--trace passes the same program", "--trace", "alice.asm", 0, "alice    pass   pass  2/2\n"},
    {"the time limit", "--max-steps 4G --time-limit 0.5", "erin.asm", 1,
     "erin, three: runaway: stopped at the time limit\n"},
    {"a lower step limit", "--max-steps 100", "alice.asm", 2,
     "the reference stars.asm fails session three: runaway (stopped at the step limit)"},
};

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

TEST_F(GradeFixture, CsvFile) {
    const auto graded = grade(std::string(kSessions) + " --csv '" + temporary.file("grades.csv") +
                              "' alice.asm carol.asm dave.asm");
    EXPECT_EQ(graded.status, 1);
    EXPECT_EQ(temporary.read("grades.csv"),
              "student,session,verdict,detail,total\r\n"
              "alice,three,pass,,2/2\r\n"
              "alice,none,pass,,2/2\r\n"
              "carol,three,wrong output,\"line 5: expected \"\"***\"\", got \"\"****\"\"\",1/2\r\n"
              "carol,none,pass,,1/2\r\n"
              "dave,three,does not assemble,dave.asm:13: error: undefined symbol 'CUONT' (did you mean "
              "'COUNT'?),0/2\r\n"
              "dave,none,does not assemble,dave.asm:13: error: undefined symbol 'CUONT' (did you mean "
              "'COUNT'?),0/2\r\n");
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
    for (const char* mentioned : {"--reference", "--session", "{prog}", "--exact", "--cells", "--trace",
                                  "-j N", "--csv", "--html", "Exit status"})
        EXPECT_NE(help.out.find(mentioned), std::string::npos) << mentioned;
    EXPECT_EQ(grade("--version").out, "ferrox-grade 1.0\n");
}

}  // namespace
}  // namespace ferrox
