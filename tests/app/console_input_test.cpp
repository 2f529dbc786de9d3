// Console input as users give it: session scripts saved by a Windows editor (CR LF line ends), and
// programs that ask for a number or a line of text while they run, traced and untraced.
#include <string>

#include "session.h"

namespace ferrox {
namespace {

using testing::SessionFixture;

using testing::kBanner;
const std::string kHelloObject =
    "@1000 8e100fbdff068621bdff00bdff0f39684e\n@1010 656c6c6f2c2036383039000000000000ef\nE\n";

std::string withCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The same sessions, saved with LF and with CR LF, print the same: S finds its file, the monitor's
// commands take their arguments, and object text pasted into s ends at its E line.
TEST_F(SessionFixture, CrLfSessionScriptRunsAsWithLf) {
    writeFile("hello.obj", kHelloObject);
    struct Case {
        const char* name;
        std::string script;
        std::string expected;
    };
    const Case kCases[] = {
        {"S and g", "S hello.obj\ng 1000\nm 100f 48\ng 1000\nQ\n",
         kBanner + "> > hello, 6809!\n> > Hello, 6809!\n> "},
        {"object text pasted into s", "s\n" + kHelloObject + "g 1000\nd 1010\nQ\n", ""},
        {"L, then a traced g", "S hello.obj\nL\ng 1000\nQ\n",
         kBanner + "> > Logging is prepared.\n> " +
             "User program with logging starts........ Generating hello.log ......\nhello, 6809!\n"
             "User program with logging stopped. (Preparation for logging is cancelled.)\n> "},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        writeFile("hello.lst", "    1        1000 8e 100f\n");
        int lfStatus = -1;
        const std::string withLf = run(c.script, &lfStatus);
        int crLfStatus = -1;
        const std::string withCr = run(withCrLf(c.script), &crLfStatus);
        EXPECT_EQ(crLfStatus, 0) << "a pasted program that never ends would run until the timeout";
        EXPECT_EQ(withCr, withLf);
        if (!c.expected.empty()) {
            EXPECT_EQ(withCr, c.expected);
        }
    }
    EXPECT_NE(
        run(withCrLf("s\n" + kHelloObject + "g 1000\nQ\n")).find("loaded 0002 records\n> hello, 6809!\n"),
        std::string::npos);
}

// A lone CR is no line end, and of several CRs before the line end only the last goes.
TEST_F(SessionFixture, OnlyTheCrBeforeTheLineEndIsDropped) {
    writeFile("hello.obj", kHelloObject);
    EXPECT_NE(run("m 1000 41\rd 1000\nQ\n").find("bad value: nothing written"), std::string::npos);
    EXPECT_NE(run("S hello.obj\r\r\nQ\n").find("ERROR: Can't open object program file \"hello.obj\r\" .\n"),
              std::string::npos);
}

// Reads a decimal number, then two lines of text, without printing anything before the first.
const char* kReaderSource =
    "        INCLUDE \"board.inc\"\n"
    "        ORG     USERRAM\n"
    "START   JSR     READNUM\n"
    "        JSR     PUTHEX4\n"
    "        JSR     PUTNL\n"
    "        LDX     #ASK\n"
    "        JSR     PUTS\n"
    "        JSR     READLN\n"
    "        JSR     READLN\n"
    "        RTS\n"
    "READNUM LDD     #0\n"
    "        STD     VALUE\n"
    "RNNEXT  JSR     GETCH\n"
    "        CMPA    #$0D\n"
    "        BEQ     RNEND\n"
    "        SUBA    #'0'\n"
    "        STA     DIGIT\n"
    "        LDD     VALUE\n"
    "        LSLB\n"
    "        ROLA\n"
    "        STD     VALUE\n"
    "        LSLB\n"
    "        ROLA\n"
    "        LSLB\n"
    "        ROLA\n"
    "        ADDD    VALUE\n"
    "        ADDB    DIGIT\n"
    "        ADCA    #0\n"
    "        STD     VALUE\n"
    "        BRA     RNNEXT\n"
    "RNEND   JSR     GETCH           the LF after the CR\n"
    "        LDD     VALUE\n"
    "        RTS\n"
    "READLN  LDX     #LINE\n"
    "RLNEXT  JSR     GETCH\n"
    "        CMPA    #$0D\n"
    "        BEQ     RLEND\n"
    "        STA     ,X+\n"
    "        BRA     RLNEXT\n"
    "RLEND   JSR     GETCH           the LF\n"
    "        CLR     ,X\n"
    "        LDA     #'['\n"
    "        JSR     PUTCH\n"
    "        LDX     #LINE\n"
    "        JSR     PUTS\n"
    "        LDA     #']'\n"
    "        JSR     PUTCH\n"
    "        JSR     PUTNL\n"
    "        RTS\n"
    "ASK     FCC     \"text: \"\n"
    "        FCB     0\n"
    "VALUE   RMB     2\n"
    "DIGIT   RMB     1\n"
    "LINE    RMB     80\n";

// Every line the running program asks for reaches it whole, also one that looks like a simulator
// command; back at the prompt, Q quits as ever. Traced, the log ends where the program returns.
TEST_F(SessionFixture, ProgramReadsTheLinesAsTyped) {
    writeFile("reader.asm", kReaderSource);
    ASSERT_EQ(assemble("reader.asm"), 0) << readFile("asm.out");
    const std::string answers = "1234\nhello world\nQ\n";
    const std::string printed = "04d2\ntext: [hello world]\n[Q]\n";

    int status = -1;
    EXPECT_EQ(run("S reader.obj\ng 1000\n" + answers + "d 1000\nQ\n", &status)
                  .substr(0, kBanner.size() + 4 + printed.size() + 13),
              kBanner + "> > " + printed + "> 1000: bd 10");
    EXPECT_EQ(status, 0);

    const std::string traced = run("S reader.obj\nL\ng 1000\n" + answers + "Q\n", &status);
    EXPECT_EQ(traced, kBanner + "> > Logging is prepared.\n> " +
                          "User program with logging starts........ Generating reader.log ......\n" +
                          printed +
                          "User program with logging stopped. (Preparation for logging is cancelled.)\n> ");
    EXPECT_EQ(status, 0);
    const std::string log = readFile("reader.log");
    EXPECT_NE(log.find(">>>1000  bd|"), std::string::npos) << log.substr(0, 200);
    EXPECT_EQ(log.substr(log.size() - 16), "  mem[0f09]=00\n\n") << "the log ends with a whole record";

    // Windows line ends: the program gets the same lines.
    EXPECT_EQ(run(withCrLf("S reader.obj\ng 1000\n" + answers + "Q\n")), kBanner + "> > " + printed + "> ");
}

// The lines go to the program until it is back in the monitor: a g whose address the monitor refuses
// leaves the next line to the simulator, and so does the end of a program.
TEST_F(SessionFixture, TheMonitorsPromptIsAsBefore) {
    EXPECT_EQ(run("g 12x4\nQ\n"), kBanner + "> bad address\n> ");
    EXPECT_EQ(run("g\nQ\n"), kBanner + "> Can't execute g command. USAGE : g addr\n> ");
    writeFile("hello.obj", kHelloObject);
    EXPECT_EQ(run("S hello.obj\ng 1000\nQ\n"), kBanner + "> > hello, 6809!\n> ");
}

// End of input while the program waits for a line ends the run, with a line and an exit status of its
// own: a script tells it from a normal end.
TEST_F(SessionFixture, EndOfInputWhileAProgramReads) {
    writeFile("reader.asm", kReaderSource);
    ASSERT_EQ(assemble("reader.asm"), 0) << readFile("asm.out");
    int status = -1;
    EXPECT_EQ(run("S reader.obj\ng 1000\n12\n", &status),
              kBanner + "> > 000c\ntext: \nInput ended while the program waited for a line.\n");
    EXPECT_EQ(status, 4);
}

}  // namespace
}  // namespace ferrox
