// The console a student cannot break, through the real ferrox on piped input: every line typed at the
// prompt comes back to a prompt, command words are read whole, addresses may be written as numbers are
// elsewhere, and a program that goes wrong stops with a line that says why.
#include <string>

#include "board/exit_status.h"
#include "session.h"

namespace ferrox {
namespace {

using testing::kBanner;
using testing::SessionFixture;

const std::string kUnknown =
    "unknown command: commands are single letters; h lists the monitor's, ? the simulator's own\n";

// Words a student tries, each answered at once; the session goes on to its Q.
TEST_F(SessionFixture, EveryLineComesBackToThePrompt) {
    struct Case {
        const char* line;
        std::string reply;
    };
    const Case kCases[] = {
        {"step", kUnknown},
        {"show", kUnknown},
        {"sum", kUnknown},
        {"sa", kUnknown},
        {"s1", kUnknown},
        {"clear", kUnknown},
        {"kill", kUnknown},
        {"kLOOP", kUnknown},
        {"hello", kUnknown},
        {"dump 1000", kUnknown},
        {"go 1000", kUnknown},
        {"q", kUnknown},
        {"d 10000", "bad address\n"},
        {"b 10000", "bad address\n"},
        {"m 10000  12", "bad address\n"},
        {"s prog.obj",
         "Can't execute s command. USAGE : see references\n"
         "(s takes no file name: s alone receives typed object text; a file is loaded with S, as in S "
         "prog.obj)\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        int status = -1;
        const std::string out = run(std::string(c.line) + "\nQ\n", &status);
        EXPECT_EQ(out, kBanner + "> " + c.reply + "> ");
        EXPECT_EQ(status, exit_status::kEnded);
    }
}

// $1000 and 0x1000 are the address 1000 wherever an address is typed.
TEST_F(SessionFixture, AddressesWrittenAsNumbersElsewhereAre) {
    for (const char* prefix : {"$", "0x", "0X", ""}) {
        SCOPED_TRACE(prefix);
        const std::string p = prefix;
        const std::string out =
            run("m " + p + "2000  a5\nd " + p + "2000\nb " + p + "2010\nb\nk " + p + "2010\nb\nQ\n");
        EXPECT_NE(out.find("> 2000: a5 00"), std::string::npos) << out;
        EXPECT_NE(out.find("breakpoints: 2010\n> > breakpoints: none\n"), std::string::npos) << out;
    }
}

// A program with a label that reads as a number: the number is taken, as ever, and one line says so.
TEST_F(SessionFixture, ALabelThatReadsAsANumberIsNoted) {
    writeFile("prog.asm",
              "        ORG     $1000\n"
              "START   BSR     ADD\n"
              "        RTS\n"
              "ADD     INCA\n"
              "        RTS\n");
    ASSERT_EQ(assemble("prog.asm"), 0) << readFile("asm.out");
    const std::string out = run("S prog.obj\nb ADD\nb ADD+0\nb\nQ\n");
    EXPECT_EQ(out, kBanner +
                       "> > note: ADD is read as the number ADD; for the label ADD (1003) write ADD+0\n> > "
                       "breakpoints: 0add 1003\n> ");
}

// A program that leaves its code stops at once, with one line naming where it went and the
// instruction (and its source line) that sent it there; the monitor's register line follows, tagged.
TEST_F(SessionFixture, AProgramThatLeavesItsCodeIsStopped) {
    struct Case {
        const char* name;
        const char* source;
        const char* commands;
        const char* said;
    };
    const Case kCases[] = {
        {"a missing RTS",
         "        ORG     $1000\n"
         "START   LDA     #1\n"
         "        LDB     #2\n",
         "g 1000\n",
         "stopped: the program went to 1004, outside its code, after its instruction at 1002 (p.asm:3  LDB   "
         "  "
         "#2)\nstop pc=1004 a=01 b=02"},
        {"a stack that does not balance",
         "        ORG     $1000\n"
         "START   BSR     SUB\n"
         "        RTS\n"
         "SUB     LDB     #$21\n"
         "        PSHS    B\n"
         "        RTS\n",
         "g 1000\n",
         "stopped: the program went to 2110, outside its code, after its instruction at 1007 (p.asm:6  "
         "RTS)\nstop pc=2110"},
        {"g to an address where nothing was loaded",
         "        ORG     $1000\n"
         "START   RTS\n",
         "g 0\n",
         "stopped: the program went to 0000, outside its code, after the monitor's instruction at fe87\n"
         "stop pc=0000"},
        {"a jump into zero memory",
         "        ORG     $1000\n"
         "START   JMP     $3000\n",
         "g 1000\n",
         "stopped: the program went to 3000, outside its code, after its instruction at 1000 (p.asm:2  START "
         "  "
         "JMP     $3000)\nstop pc=3000"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        writeFile("p.asm", c.source);
        ASSERT_EQ(assemble("p.asm"), 0) << readFile("asm.out");
        int status = -1;
        const std::string out = run(std::string("S p.obj\n") + c.commands + "r\nQ\n", &status);
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        EXPECT_EQ(out.find("ERROR in dec_exec"), std::string::npos) << out;
        // The stopped program's registers are kept: r shows them, tagged.
        EXPECT_NE(out.find("> reg pc="), std::string::npos) << out;
        EXPECT_EQ(status, exit_status::kEnded);
    }
}

// Code typed with s, or written with m, is the program's too: it runs without a word.
TEST_F(SessionFixture, CodeTypedOrWrittenIsTheProgramsOwn) {
    const std::string typed = run("s\n@1000 8621bdff003900000000000000000000\nE\ng 1000\nQ\n");
    EXPECT_EQ(typed, kBanner + "> loaded 0001 records\n> !> ") << typed;
    const std::string written = run("m 2000  86 21 bd ff 00 39\ng 2000\nQ\n");
    EXPECT_EQ(written, kBanner + "> > !> ") << written;
}

// Codes the processor does not take, one after the other: the first few lines are shown, then one line
// says how many more there were.
TEST_F(SessionFixture, ARunOfUnsupportedInstructionsIsCutShort) {
    // Twenty times code 01 (no instruction), then RTS.
    std::string record = "@1000 ";
    for (int k = 0; k < 16; ++k) record += "01";
    std::string second = "@1010 01010101";
    second += "39";
    while (second.size() < 6 + 32) second += "00";
    writeFile("bad.obj", record + "\n" + second + "\n");
    const std::string out = run("S bad.obj\ng 1000\nQ\n");
    EXPECT_NE(out.find("> ERROR in dec_exec : 1001 00000001\nERROR in dec_exec : 1002 00000001\n"
                       "ERROR in dec_exec : 1003 00000001\nERROR in dec_exec : 1004 00000001\n"
                       "(16 more \"ERROR in dec_exec\" lines not shown)\n> "),
              std::string::npos)
        << out;
}

// A monitor image without a monitor in it (empty, or text with no record) ends ferrox at once.
TEST_F(SessionFixture, AMonitorImageWithoutAMonitorEndsFerrox) {
    for (const char* image : {"", "no records here\n", "@2000 00000000000000000000000000000000\n"}) {
        SCOPED_TRACE(image);
        writeFile("kernrom.obj", image);
        int status = -1;
        const std::string out = run("Q\n", &status);
        EXPECT_EQ(
            out,
            "ERROR: \"kernrom.obj\" holds no monitor: no record loads its cold start (fe09) or its reset "
            "vector (fffe).\n       Can't start ferrox\n");
        EXPECT_EQ(status, exit_status::kNoMonitorImage);
    }
}

// A user's object file keeps the board's rule: malformed content is never reported.
TEST_F(SessionFixture, AUsersMalformedObjectFileIsNotReported) {
    writeFile("odd.obj", "no records\n");
    writeFile("empty.obj", "");
    EXPECT_EQ(run("S odd.obj\nS empty.obj\nQ\n"), kBanner + "> > > ");
}

// L NAME names the next traced run's log, so that two runs can be compared; L alone is as ever.
TEST_F(SessionFixture, LNamesTheLog) {
    copyExample("hello.obj");
    copyExample("hello.lst");
    const std::string out = run("L run1\nS hello.obj\nL run1\ng 1000\nL run2.log\ng 1000\nL\ng 1000\nQ\n");
    EXPECT_EQ(out,
              kBanner +
                  "> Logging cannot be prepared.\nLogging can be prepared afer loading a user program by S "
                  "command.\n"
                  "> > Logging is prepared.\n"
                  "> User program with logging starts........ Generating run1.log ......\nhello, 6809!\n"
                  "User program with logging stopped. (Preparation for logging is cancelled.)\n"
                  "> Logging is prepared.\n"
                  "> User program with logging starts........ Generating run2.log ......\nhello, 6809!\n"
                  "User program with logging stopped. (Preparation for logging is cancelled.)\n"
                  "> Logging is prepared.\n"
                  "> User program with logging starts........ Generating hello.log ......\nhello, 6809!\n"
                  "User program with logging stopped. (Preparation for logging is cancelled.)\n> ");
    for (const char* log : {"run1.log", "run2.log", "hello.log"}) {
        SCOPED_TRACE(log);
        EXPECT_NE(readFile(log).find(">>>1000"), std::string::npos);
    }
}

}  // namespace
}  // namespace ferrox
