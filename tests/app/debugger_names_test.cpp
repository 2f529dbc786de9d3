// The debugger with the program's own names and source, in whole sessions: addresses typed as names,
// the source line after each stop, labels in a disassembly, n over calls, the flags by name, and the
// program's input kept apart from the commands wherever the program stops.
#include <sstream>
#include <string>
#include <vector>

#include "input_routine_stops.h"
#include "session.h"

namespace ferrox {
namespace {

using testing::kBanner;
using testing::SessionFixture;

// Calls of every kind, a subroutine that calls another, and a counter in memory.
const char* kCalls =
    "        INCLUDE \"board.inc\"\n"  // 1
    "        ORG     $1000\n"          // 2
    "START   LDA     #1\n"             // 3: 1000
    "        JSR     TWICE\n"          // 4: 1002 extended
    "        BSR     TWICE\n"          // 5: 1005
    "        LBSR    TWICE\n"          // 6: 1007
    "        LDX     #TWICE\n"         // 7: 100a
    "        JSR     ,X\n"             // 8: 100d indexed
    "        STA     COUNT\n"          // 9: 100f
    "        RTS\n"                    // 10: 1012
    "TWICE   BSR     ONCE\n"           // 11: 1013
    "ONCE    INCA\n"                   // 12: 1015
    "        RTS\n"                    // 13: 1016
    "COUNT   FCB     0\n";             // 14: 1017

struct Names : SessionFixture {
    Names() {
        writeFile("calls.asm", kCalls);
        EXPECT_EQ(assemble("calls.asm"), 0) << readFile("asm.out");
    }
};

// What ferrox printed between the banner and the end, with the prompts' "> " left out.
std::string lines(const std::string& out) {
    std::string text = out.substr(kBanner.size());
    std::string result;
    for (std::size_t at = 0; at < text.size();) {
        if (text.compare(at, 2, "> ") == 0) {
            at += 2;
            continue;
        }
        result += text[at++];
    }
    return result;
}

TEST_F(Names, NamesStandForTheirAddresses) {
    const std::string out =
        run("S calls.obj\n"
            "b ONCE\n"
            "b\n"
            "k ONCE\n"
            "b START+2\n"
            "m COUNT 05\n"  // only the address is looked up: 05 is a value
            "d COUNT-7\n"
            "g START\n"
            "u ONCE\n"
            "Q\n");
    const std::string shown = lines(out);
    EXPECT_NE(shown.find("breakpoints: 1015\n"), std::string::npos) << out;
    EXPECT_NE(shown.find("1010: 10 17 39 8d 00 4c 39 05 00"), std::string::npos) << out;
    EXPECT_NE(shown.find("brk pc=1002 "), std::string::npos) << out;
    EXPECT_NE(shown.find("ONCE:\n1015  4c              inca\n1016  39              rts\n"), std::string::npos)
        << out;
}

TEST_F(Names, UnknownNamesReachNothing) {
    const std::string out = run("S calls.obj\nb NOPE\nb\ng once\nd COUNT\nQ\n");
    EXPECT_TRUE(
        lines(out).starts_with("unknown symbol 'NOPE'\n"
                               "breakpoints: none\n"
                               "unknown symbol 'once' (did you mean 'ONCE'?)\n"
                               "1017: 00 "))
        << out;
}

// Without a symbol table there are no names: the monitor gets the token and says what it thinks.
TEST_F(Names, AListingWithoutSymbolsGivesNoNames) {
    std::string listing = readFile("calls.lst");
    writeFile("calls.lst", listing.erase(listing.find("* symbols")));
    const std::string out = run("S calls.obj\nb START\nb 1000\ng 1000\nQ\n");
    EXPECT_EQ(lines(out).substr(0, 12), "bad address\n") << out;
    EXPECT_NE(out.find("brk pc=1000"), std::string::npos) << out;
    EXPECT_NE(out.find("  calls.asm:3  START   LDA     #1\n"), std::string::npos) << out;
}

TEST_F(Names, ANewProgramReplacesTheNamesResetAndClearKeepThem) {
    writeFile("other.asm", "        ORG     $2000\nOTHER   RTS\n");
    ASSERT_EQ(assemble("other.asm"), 0);
    const std::string out = run("S calls.obj\nR\nC\nb ONCE\nS other.obj\nb ONCE\nb OTHER\nb\nQ\n");
    EXPECT_TRUE(lines(out).starts_with(kBanner + "unknown symbol 'ONCE'\nbreakpoints: 1015 2000\n")) << out;
}

// A traced run started by name is the run started by number: the same log, byte for byte.
TEST_F(Names, TracedRunByNameLogsAsByNumber) {
    run("S calls.obj\nL\ng 1000\nQ\n");
    const std::string byNumber = readFile("calls.log");
    ASSERT_GT(byNumber.size(), 1000u);
    run("S calls.obj\nL\ng START\nQ\n");
    EXPECT_EQ(readFile("calls.log"), byNumber);
}

// n runs each kind of call whole; t goes into it. A breakpoint inside the called routine still stops.
TEST_F(Names, StepOverCalls) {
    const std::string out = run("S calls.obj\nb START\ng START\nn\nn\nn\nn\nn\nn\nn\nt\nQ\n");
    const std::vector<std::string> expected = {
        "brk pc=1000 a=7f",  // ...whatever A held: only pc and A matter here
        "stp pc=1002 a=01", "stp pc=1005 a=03", "stp pc=1007 a=05", "stp pc=100a a=07",
        "stp pc=100d a=07", "stp pc=100f a=09", "stp pc=1012 a=09", "stp pc=fe89 a=09",
    };
    std::istringstream shown(lines(out));
    std::string line;
    std::vector<std::string> stops;
    while (std::getline(shown, line))
        if (line.starts_with("brk") || line.starts_with("stp")) stops.push_back(line.substr(0, 16));
    ASSERT_EQ(stops.size(), expected.size()) << out;
    for (std::size_t k = 1; k < stops.size(); ++k) EXPECT_EQ(stops[k], expected[k]) << out;
    // Each stop is followed by its source line.
    EXPECT_NE(out.find("stp pc=1005 a=03 b=00 x=1000 y=0000 u=0000 s=0ffe dp=00 cc=d0 EF.I....\n"
                       "  calls.asm:5          BSR     TWICE\n"),
              std::string::npos)
        << out;

    const std::string inside = run("S calls.obj\nb START+2\nb ONCE\ng START\nn\nc\nc\nn\nQ\n");
    EXPECT_NE(inside.find("brk pc=1002"), std::string::npos) << inside;
    const std::size_t once = inside.find("brk pc=1015 a=01");
    ASSERT_NE(once, std::string::npos) << "n stops at a breakpoint inside the call\n" << inside;
    EXPECT_NE(inside.find("brk pc=1015 a=02", once), std::string::npos) << inside;
}

// Every register line ends with the flags by name.
TEST_F(SessionFixture, FlagsByName) {
    struct Case {
        const char* cc;
        const char* names;
    };
    const Case kCases[] = {{"00", "........"}, {"ff", "EFHINZVC"}, {"80", "E......."},
                           {"01", ".......C"}, {"2a", "..H.N.V."}, {"54", ".F.I.Z.."}};
    std::string input = "m 1000  3f 39\ng 1000\n";  // SWI: stopped, registers kept
    for (const Case& c : kCases) input += "m 0040  " + std::string(c.cc) + "\nr\n";
    const std::string out = run(input + "Q\n");
    for (const Case& c : kCases)
        EXPECT_NE(out.find(" cc=" + std::string(c.cc) + " " + c.names + "\n"), std::string::npos) << c.cc;
}

// The program reads two characters and prints them. A breakpoint anywhere in the monitor's input
// routine stops it once; after k and c the program gets exactly the line typed for it, and every
// command is a command. Where the stop falls before the routine has found input, the program's line
// comes after c; where it falls after, the line was read before the stop.
TEST_F(SessionFixture, StopAnywhereInTheInputRoutine) {
    writeFile("echo.asm", testing::kEchoTwo);
    ASSERT_EQ(assemble("echo.asm"), 0) << readFile("asm.out");
    for (const testing::InputRoutineStop& c : testing::kInputRoutineStops) {
        SCOPED_TRACE(c.address);
        const std::string stop = std::string("b ") + c.address + "\ng 1000\n";
        const std::string input = c.beforeInput ? "S echo.obj\n" + stop + "r\nk\nc\nxy\nd 2000\nQ\n"
                                                : "S echo.obj\n" + stop + "xy\nr\nk\nc\nd 2000\nQ\n";
        const std::string out = run(input);
        EXPECT_NE(out.find(std::string("brk pc=") + c.address), std::string::npos) << out;
        EXPECT_NE(out.find("reg pc="), std::string::npos) << out;
        EXPECT_NE(out.find("xy> 2000: 00"), std::string::npos) << out;
        EXPECT_EQ(out.find("unknown command"), std::string::npos) << out;
    }
}

// Stepping through the input routine from its start: t, n and c each time the program is stopped,
// and the program's line typed right after the command that runs the routine's wait.
TEST_F(SessionFixture, StepThroughTheInputRoutine) {
    writeFile("echo.asm",
              "        INCLUDE \"board.inc\"\n"
              "        ORG     $1000\n"
              "        JSR     GETCH\n"
              "        JSR     PUTCH\n"
              "        RTS\n");
    ASSERT_EQ(assemble("echo.asm"), 0) << readFile("asm.out");
    // GETC: bra, pshs, bra, ldx, cmpx, beq (taken: empty), nop at the wait (the line is read: 'q'
    // typed), ldx, cmpx, beq, lda, cmpx, blo, stx, puls
    const std::string out =
        run("S echo.obj\nb fde3\ng 1000\nt\nn\nt\nt\nt\nt\nn\nq\nt\nn\nt\nt\nt\nt\nt\nc\nQ\n");
    const char* kPcs[] = {"fdfd", "fdff", "fde6", "fde9", "fdec", "fde5", "fde6",
                          "fde9", "fdec", "fdee", "fdf0", "fdf3", "fdf8", "fdfb"};
    std::size_t at = 0;
    for (const char* pc : kPcs) {
        SCOPED_TRACE(pc);
        at = out.find(std::string("stp pc=") + pc, at);
        ASSERT_NE(at, std::string::npos) << out;
    }
    EXPECT_NE(out.find(" a=71 ", at), std::string::npos) << "the program's 'q' in A\n" << out;
    EXPECT_NE(out.find("q> ", at), std::string::npos) << out;
    EXPECT_EQ(out.find("unknown command"), std::string::npos) << out;
}

}  // namespace
}  // namespace ferrox

namespace ferrox {
namespace {

// A breakpoint asked inside an instruction or on the program's data would put the monitor's SWI
// there and change what the program does: it goes to the next instruction, with a line, or nowhere.
TEST_F(SessionFixture, BreakpointsOffAnInstructionAreMovedOrRefused) {
    writeFile("msg.asm",
              "        INCLUDE \"board.inc\"\n"
              "        ORG     $1000\n"
              "START   LDD     #$1234\n"  // 1000
              "        LDX     #MSG\n"    // 1003
              "        JSR     PUTS\n"    // 1006
              "        RTS\n"             // 1009
              "MSG     FCC     \"Hi there\"\n"
              "        FCB     0\n");
    ASSERT_EQ(assemble("msg.asm"), 0) << readFile("asm.out");
    struct Case {
        std::string command, line, stop;
    };
    const Case cases[] = {
        {"b 1001", "b: 1001 is not the start of an instruction; the breakpoint goes to 1003, the next one.\n",
         "brk pc=1003 "},
        {"b MSG+2", "b: 100c is not the start of an instruction; no breakpoint is set there.\n", ""},
    };
    for (const Case& c : cases) {
        const std::string out = run("S msg.obj\n" + c.command + "\ng START\nc\nQ\n");
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        EXPECT_NE(out.find("Hi there"), std::string::npos) << "the string is left as written:\n" << out;
        if (!c.stop.empty()) {
            EXPECT_NE(out.find(c.stop), std::string::npos) << out;
        }
    }
}

}  // namespace
}  // namespace ferrox
