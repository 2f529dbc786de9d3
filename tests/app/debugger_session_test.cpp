// The monitor's debugging commands in whole sessions: breakpoints (b, k), continue (c), single step
// (t), the kept registers (r) and the disassembler (u), as a learner uses them.
#include <string>

#include "session.h"
#include "terminal_session.h"

namespace ferrox {
namespace {

using testing::SessionFixture;

using testing::kBanner;

// A counting loop, a subroutine, a branch that is taken and one that is not, and a character printed
// at the end so that a normal end shows.
const char* kProgram =
    "        INCLUDE \"board.inc\"\n"
    "        ORG     $1000\n"
    "start   CLRA                    1000\n"
    "        LDB     #3              1001\n"
    "loop    INCA                    1003\n"
    "        DECB                    1004\n"
    "        BNE     loop            1005\n"
    "        JSR     sub             1007\n"
    "        CMPA    #3              100a\n"
    "        BEQ     same            100c: taken\n"
    "        NOP                     100e\n"
    "same    CMPA    #4              100f\n"
    "        BEQ     start           1011: not taken\n"
    "        LDA     #'!'            1013\n"
    "        JSR     PUTCH           1015\n"
    "        RTS                     1018\n"
    "sub     LDX     #$1234          1019\n"
    "        RTS                     101c\n";

// The line ferrox adds after a stop in the program: line `number` of kProgram, as the listing shows it.
std::string source(int number) {
    std::string text = kProgram;
    for (int k = 1; k < number; ++k) text.erase(0, text.find('\n') + 1);
    text.erase(text.find('\n'));
    while (text.back() == ' ') text.pop_back();
    return "  p.asm:" + std::to_string(number) + "  " + text + "\n";
}

struct DebuggerSession : SessionFixture {
    DebuggerSession() {
        writeFile("p.asm", kProgram);
        EXPECT_EQ(assemble("p.asm"), 0) << readFile("asm.out");
    }
};

// The flags by name after the hexadecimal CC that ends `rest`, as every register line shows them.
std::string flagNames(unsigned cc) {
    std::string names;
    for (int bit = 7; bit >= 0; --bit) names += cc >> bit & 1 ? "EFHINZVC"[7 - bit] : '.';
    return names;
}

std::string regs(const char* word, const char* pc, const char* rest) {
    const std::string r = rest;
    const unsigned cc = unsigned(std::stoul(r.substr(r.rfind("cc=") + 3), nullptr, 16));
    return std::string(word) + " pc=" + pc + " " + r + " " + flagNames(cc) + "\n";
}

TEST_F(DebuggerSession, BreakpointInALoopHitThreeTimes) {
    const std::string out =
        run("S p.obj\nb 1004\ng 1000\nd 1000\nc\nc\nm 0041  07\nr\nk\nb\nc\nr\nd 1000\nQ\n");
    const std::string dump1000 = "1000: 4f c6 03 4c 5a 26 fc bd 10 19 81 03 27 01 12 81  O..LZ&......'...\n";
    std::string expected =
        kBanner + "> > > " + regs("brk", "1004", "a=01 b=03 x=1000 y=0000 u=0000 s=0ffe dp=00 cc=d0") +
        source(6) + "> " + dump1000;  // the breakpoint's own byte (5a, DECB) shows, not SWI
    EXPECT_EQ(out.substr(0, expected.size()), expected) << out;
    // Each c runs DECB at the breakpoint once and stops there again the next time round.
    EXPECT_NE(out.find("\n> " + regs("brk", "1004", "a=02 b=02 x=1000 y=0000 u=0000 s=0ffe dp=00 cc=d0") +
                       source(6) + "> " +
                       regs("brk", "1004", "a=03 b=01 x=1000 y=0000 u=0000 s=0ffe dp=00 cc=d0") + source(6) +
                       "> > " + regs("reg", "1004", "a=07 b=01 x=1000 y=0000 u=0000 s=0ffe dp=00 cc=d0")),
              std::string::npos)
        << out;
    // k removed it; the program then runs to its end (A was changed to 7: neither branch is taken).
    EXPECT_NE(out.find("> > breakpoints: none\n> !> no program is stopped\n> " + dump1000), std::string::npos)
        << out;
}

TEST_F(DebuggerSession, StepIntoASubroutineAndThroughBranches) {
    const std::string out = run("S p.obj\nb 1007\ng 1000\nt\nt\nt\nt\nt\nt\nt\nt\nd 0ff0\nQ\n");
    const std::string expected =
        kBanner + "> > > " + regs("brk", "1007", "a=03 b=00 x=1000 y=0000 u=0000 s=0ffe dp=00 cc=d4") +
        source(8) +
        // JSR: into the subroutine, the return address on the stack
        "> " + regs("stp", "1019", "a=03 b=00 x=1000 y=0000 u=0000 s=0ffc dp=00 cc=d4") + source(17) + "> " +
        regs("stp", "101c", "a=03 b=00 x=1234 y=0000 u=0000 s=0ffc dp=00 cc=d0") + source(18) +
        // RTS: back after the JSR
        "> " + regs("stp", "100a", "a=03 b=00 x=1234 y=0000 u=0000 s=0ffe dp=00 cc=d0") + source(9) + "> " +
        regs("stp", "100c", "a=03 b=00 x=1234 y=0000 u=0000 s=0ffe dp=00 cc=d4") + source(10) +
        // BEQ taken, over the NOP
        "> " + regs("stp", "100f", "a=03 b=00 x=1234 y=0000 u=0000 s=0ffe dp=00 cc=d4") + source(12) + "> " +
        regs("stp", "1011", "a=03 b=00 x=1234 y=0000 u=0000 s=0ffe dp=00 cc=d9") + source(13) +
        // BEQ not taken
        "> " + regs("stp", "1013", "a=03 b=00 x=1234 y=0000 u=0000 s=0ffe dp=00 cc=d9") + source(14) + "> " +
        regs("stp", "1015", "a=21 b=00 x=1234 y=0000 u=0000 s=0ffe dp=00 cc=d1") + source(15) +
        // The monitor's own stack is elsewhere: g's return address is still on the program's.
        "> 0ff0:";
    EXPECT_EQ(out.substr(0, expected.size()), expected) << out;
    EXPECT_EQ(out.substr(expected.size() + 42, 8), " fe 89  ") << out;
}

TEST_F(DebuggerSession, KeptRegistersChangedWithMBeforeContinuing) {
    // Stopped after the subroutine; A and PC changed by hand: on at the end, printing.
    const std::string out = run("S p.obj\nb 100a\ng 1000\nm 004a  10 13\nm 0041  2a\nr\nc\nQ\n");
    EXPECT_NE(out.find("> > > " + regs("reg", "1013", "a=2a b=00 x=1234 y=0000 u=0000 s=0ffe dp=00 cc=d0") +
                       "> !> "),
              std::string::npos)
        << out;
}

TEST_F(DebuggerSession, ProgramsOwnSwiKeepsItStopped) {
    writeFile("s.asm",
              "        ORG     $1000\n"
              "        LDA     #$12\n"
              "        SWI\n"
              "        LDA     #$34\n"
              "        SWI2\n"
              "        RTS\n");
    ASSERT_EQ(assemble("s.asm"), 0) << readFile("asm.out");
    const std::string out = run("S s.obj\ng 1000\nr\nc\nc\nr\nQ\n");
    EXPECT_EQ(out, kBanner + "> > " +
                       regs("swi", "1003", "a=12 b=00 x=1000 y=0000 u=0000 s=0ffe dp=00 cc=d0") + "> " +
                       regs("reg", "1003", "a=12 b=00 x=1000 y=0000 u=0000 s=0ffe dp=00 cc=d0") + "> " +
                       regs("swi2", "1007", "a=34 b=00 x=1000 y=0000 u=0000 s=0ffe dp=00 cc=d0") +
                       "> > no program is stopped\n> ");
}

// A breakpoint on the program's own SWI: c runs the SWI, which shows itself as always.
TEST_F(SessionFixture, BreakpointOnTheProgramsOwnSwi) {
    writeFile("s.asm",
              "        ORG     $1000\n"
              "        LDA     #$12\n"
              "        SWI\n"
              "        RTS\n");
    ASSERT_EQ(assemble("s.asm"), 0) << readFile("asm.out");
    const std::string out = run("S s.obj\nb 1002\ng 1000\nc\nc\nQ\n");
    EXPECT_EQ(out, kBanner + "> > > " +
                       regs("brk", "1002", "a=12 b=00 x=1000 y=0000 u=0000 s=0ffe dp=00 cc=d0") +
                       "  s.asm:3          SWI\n> " +
                       regs("swi", "1003", "a=12 b=00 x=1000 y=0000 u=0000 s=0ffe dp=00 cc=d0") + "> > ");
}

// A breakpoint at $FDE6, right after the input routine's wait: the first stop is on the way in, the
// second after the program's line has arrived, with X where the terminal side left it, at the end of
// the line in the receive ring. Commands typed while the program is stopped go after its unread input,
// which starts at 0x0310 (after "b fde6" and "g 1000"); so "ab" CR LF, the line typed after c, ends at
// 0x0314. The program then reads it: the next c prints its 'a', and the rest of the line, which it
// never reads, goes with it when it ends, instead of reaching the command loop.
TEST_F(SessionFixture, BreakpointAfterTheInputWaitShowsXAtTheEndOfTheLine) {
    writeFile("r.asm",
              "        INCLUDE \"board.inc\"\n"
              "        ORG     $1000\n"
              "        LDX     #$1234\n"
              "        JSR     GETCH\n"
              "        JSR     PUTCH\n"
              "        RTS\n");
    ASSERT_EQ(assemble("r.asm"), 0) << readFile("asm.out");
    const std::string out = run("S r.obj\nb fde6\ng 1000\nc\nab\nc\nd 1000\nQ\n");
    EXPECT_EQ(out.substr(0, out.find("> 1000:")),
              kBanner + "> > > " + regs("brk", "fde6", "a=10 b=00 x=1234 y=0000 u=0000 s=0ff7 dp=00 cc=d0") +
                  "> " + regs("brk", "fde6", "a=10 b=00 x=0314 y=0000 u=0000 s=0ff7 dp=00 cc=d4") + "> a");
    EXPECT_NE(out.find("> 1000: 8e 12 34"), std::string::npos) << out;
}

TEST_F(DebuggerSession, DisassemblyFromThePcThenOnward) {
    const std::string out = run("S p.obj\nb 1013\ng 1000\nu\nu 1000\nQ\n");
    const std::string fromPc =
        "1013  86 21           lda   #$21\n"
        "1015  bd ff 00        jsr   $ff00\n"
        "1018  39              rts\n"
        "sub:\n"
        "1019  8e 12 34        ldx   #$1234\n"
        "101c  39              rts\n";
    EXPECT_NE(out.find("> " + fromPc + "101d  00 00           neg   <$00\n"), std::string::npos) << out;
    // Each address the program labels comes after a line with its label.
    const std::string from1000 =
        "> start:\n"
        "1000  4f              clra\n"
        "1001  c6 03           ldb   #$03\n"
        "loop:\n"
        "1003  4c              inca\n"
        "1004  5a              decb\n"
        "1005  26 fc           bne   $1003\n"
        "1007  bd 10 19        jsr   $1019\n"
        "100a  81 03           cmpa  #$03\n"
        "100c  27 01           beq   $100f\n"
        "100e  12              nop\n"
        "same:\n"
        "100f  81 04           cmpa  #$04\n"
        "1011  27 ed           beq   $1000\n" +
        fromPc + "> ";
    EXPECT_EQ(out.substr(out.size() - from1000.size()), from1000) << out;
}

// A reset typed while the program runs finds the breakpoints in memory: the cold start puts the
// program's bytes back and forgets the breakpoints.
TEST_F(SessionFixture, ResetWhileRunningPutsTheProgramsBytesBack) {
    writeFile("loop.obj", "@1000 20fe1239000000000000000000000000\n");  // BRA *, NOP, RTS
    testing::Terminal t;
    ASSERT_TRUE(t.start(folder));
    ASSERT_TRUE(t.waitFor("> "));
    t.type("S loop.obj\n");
    ASSERT_TRUE(t.waitFor("> ", 2)) << t.seen;
    t.type("b 1002\n");
    ASSERT_TRUE(t.waitFor("> ", 3)) << t.seen;
    t.type("g 1000\n");
    ::usleep(100 * 1000);  // the breakpoint's SWI is in memory while the loop runs
    t.type("R\n");
    ASSERT_TRUE(t.waitFor("ferrox 6809 monitor", 2)) << t.seen;
    ASSERT_TRUE(t.waitFor("> ", 4)) << t.seen;
    // Each line waits for its prompt: a line typed while the board is busy would be a break-in.
    t.type("d 1000\n");
    EXPECT_TRUE(t.waitFor("1000: 20 fe 12 39 00")) << t.seen;
    ASSERT_TRUE(t.waitFor("> ", 5)) << t.seen;
    t.type("b\n");
    EXPECT_TRUE(t.waitFor("breakpoints: none")) << t.seen;
    ASSERT_TRUE(t.waitFor("> ", 6)) << t.seen;
    t.type("r\n");
    EXPECT_TRUE(t.waitFor("no program is stopped")) << t.seen;
    ASSERT_TRUE(t.waitFor("> ", 7)) << t.seen;
    t.type("Q\n");
    EXPECT_EQ(t.finish(), 0);
}

TEST_F(SessionFixture, DebuggerRefusals) {
    struct Case {
        const char* input;
        const char* reply;
    };
    const Case kCases[] = {
        {"r\n", "no program is stopped\n"},
        {"c\n", "no program is stopped\n"},
        {"t\n", "no program is stopped\n"},
        {"u\n", "usage: u addr\n"},
        {"b 10x0\n", "bad address\n"},
        {"u zz\n", "bad address\n"},
        {"k 1000\n", "no breakpoint there\n"},
        {"b d000\n", "not inside the monitor's break handler\n"},
        {"b\n", "breakpoints: none\n"},
        {"b 1000\nb 1001\nb 1002\nb 1003\nb 1004\nb 1005\nb 1006\nb 1007\nb 1000\nb\nb 1008\n",
         "> > > > > > > > > breakpoints: 1000 1001 1002 1003 1004 1005 1006 1007\n> all 8 breakpoints are "
         "set\n"},
        {"b 1003\nb 1001\nk 1003\nb\n", "> > > breakpoints: 1001\n"},
        {"x\n", "unknown command: commands are single letters; h lists the monitor's, ? the simulator's own\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.input);
        const std::string out = run(std::string(c.input) + "Q\n");
        EXPECT_EQ(out, kBanner + "> " + c.reply + "> ");
    }
}

TEST_F(SessionFixture, HelpListsTheMonitorsCommands) {
    const std::string out = run("h\nQ\n");
    for (const char* command :
         {"\nd [addr] ", "\nm addr hh.. ", "\ns ", "\ng addr ", "\nb [addr] ", "\nk [addr] ", "\nc ", "\nt ",
          "\nn ", "\nr ", "\nu [addr] ", "\nh ", "b LOOP, d TABLE+10", "ADD+0", "\nCtrl-C "})
        EXPECT_NE(("\n" + out.substr(kBanner.size() + 2)).find(command), std::string::npos) << command;
}

}  // namespace
}  // namespace ferrox
