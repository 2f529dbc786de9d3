// Whole sessions through the real program: the monitor's dialogue, the simulator's commands, files on
// disk and the execution log, as a user or a grading script sees them.
#include <filesystem>
#include <string>
#include <vector>

#include "session.h"

namespace ferrox {
namespace {

using testing::SessionFixture;

using testing::kBanner;

std::string line(const std::string& address, const std::string& bytes, const std::string& ascii) {
    return address + ":" + bytes + "  " + ascii + "\n";
}

TEST_F(SessionFixture, StartAndQuit) {
    int status = -1;
    EXPECT_EQ(run("Q\n", &status), kBanner + "> ");
    EXPECT_EQ(status, 0);
}

TEST_F(SessionFixture, EndOfInputEndsTheRunAsQuitDoes) {
    for (const char* input : {"", "d 1000", "s\n@1000 01\n"}) {
        SCOPED_TRACE(input);
        int status = -1;
        run(input, &status);
        EXPECT_EQ(status, 0);
    }
}

TEST_F(SessionFixture, MissingMonitorImage) {
    std::filesystem::remove(folder / "kernrom.obj");
    program = copyOfProgram(FERROX_BINARY);
    int status = -1;
    EXPECT_EQ(run("Q\n", &status),
              "ERROR: Can't open object program file \"kernrom.obj\" .\n       Can't start ferrox\n"
              "ferrox: no monitor image; looked in order for ./kernrom.obj\n");
    EXPECT_EQ(status, 5) << "a board that could not start is no success";
}

TEST_F(SessionFixture, ModifyAndDump) {
    const std::string out = run("m 1000  41 42 43\nd 1000\nQ\n");
    const std::string zeros = " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
    std::string expected =
        kBanner + "> > " +
        line("1000", " 41 42 43 00 00 00 00 00 00 00 00 00 00 00 00 00", "ABC.............");
    for (int row = 1; row < 16; ++row) {
        char address[5];
        std::snprintf(address, sizeof address, "%04x", 0x1000 + 16 * row);
        expected += line(address, zeros, "................");
    }
    EXPECT_EQ(out, expected + "> ");
}

TEST_F(SessionFixture, DumpGoesOnWhereItEnded) {
    const std::string out = run("d ff00\nd\nQ\n");
    EXPECT_NE(out.find("> ff00:"), std::string::npos) << out;
    EXPECT_NE(out.find("\n> 0000:"), std::string::npos) << "the second dump wraps on to 0000";
}

TEST_F(SessionFixture, MonitorErrors) {
    struct Case {
        const char* input;
        const char* reply;
    };
    const Case kCases[] = {
        {"m 1000  41 zz\n", "bad value: nothing written\n"},
        {"m 1000  1 2 3 4 5 6 7 8 9 a b c d e f 10 11\n", "at most 16 values: nothing written\n"},
        {"m 1000\n", "usage: m addr  hh hh ... hh\n"},
        {"d xyz\n", "bad address\n"},
        {"g 12x4\n", "bad address\n"},
        {"xyzzy\n", "unknown command: commands are single letters; h lists the monitor's, ? the simulator's own\n"},
        {"g\n", "Can't execute g command. USAGE : g addr\n"},
        {"s now\n", "Can't execute s command. USAGE : see references\n(s takes no file name"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(run(std::string(c.input) + "d 1000\nQ\n")
                      .substr(0, kBanner.size() + 2 + std::string(c.reply).size()),
                  kBanner + "> " + c.reply);
    }
    // The refused m wrote nothing.
    EXPECT_NE(run("m 1000  41 zz\nd 1000\nQ\n").find("1000: 00 00"), std::string::npos);
}

TEST_F(SessionFixture, SimulatorCommands) {
    writeFile("prog.obj", "@1000 8641390000000000000000000000000000\nE\n");
    const std::string out = run("?\nS prog.obj\nd 1000\nC\nd 1000\nL\nS nothing.txt\nQ\n");
    EXPECT_NE(out.find("Q : Quit this simulator. (Simulator Only)\n> "), std::string::npos);
    EXPECT_NE(out.find("1000: 86 41 39 00"), std::string::npos) << out;
    EXPECT_NE(out.find("> 1000: 00 00 00 00"), std::string::npos) << "C cleared the program";
    EXPECT_NE(out.find("Logging cannot be prepared.\n"
                       "Logging can be prepared afer loading a user program by S command.\n> "),
              std::string::npos);
    EXPECT_NE(out.find("ERROR: \"nothing.txt\" is not an object program file.\n> "), std::string::npos);
}

TEST_F(SessionFixture, ResetCommandRestartsTheMonitor) {
    EXPECT_EQ(run("R\nQ\n"), kBanner + "> " + kBanner + "> ");
}

TEST_F(SessionFixture, SendReceivesAnAssembledProgram) {
    writeFile("p.asm",
              "        ORG $1000\n"
              "        LDA #'K'\n"
              "        JSR $FF00\n"
              "        RTS\n"
              "        ORG $2000\n"
              "        FCB 1,2,3\n");
    ASSERT_EQ(assemble("p.asm"), 0) << readFile("asm.out");
    const std::string obj = readFile("p.obj");
    EXPECT_EQ(run("s\n" + obj + "g 1000\nQ\n"), kBanner + "> loaded 0002 records\n> K> ");
}

TEST_F(SessionFixture, SendReportsBadRecords) {
    const std::string text =
        "@1000 86413900000000000000000000000000ff\n"  // wrong checksum
        "@2000 0102\n"                                // too short
        "@3000 0102030405060708090a0b0c0d0e0f10\n"    // good, no checksum
        "E\n";
    EXPECT_EQ(run("s\n" + text + "Q\n"),
              kBanner + "> bad record in line 0001\nbad record in line 0002\nloaded 0001 records\n> ");
}

TEST_F(SessionFixture, SoftwareInterruptShowsTheRegistersAndReturns) {
    writeFile("p.asm",
              "        ORG $1000\n"
              "        LDA #$12\n"
              "        LDX #$3456\n"
              "        SWI\n"
              "        LDA #$99\n");
    ASSERT_EQ(assemble("p.asm"), 0) << readFile("asm.out");
    const std::string out = run("S p.obj\ng 1000\nd 1000\nQ\n");
    EXPECT_NE(out.find("swi pc=1006 a=12 b="), std::string::npos) << out;
    EXPECT_NE(out.find(" x=3456 "), std::string::npos) << out;
    EXPECT_NE(out.find("\n> 1000: 86 12"), std::string::npos) << "back at the prompt after the SWI";
}

TEST_F(SessionFixture, LoggedRunOfAnExample) {
    for (const char* f : {"sum.asm", "sum.obj", "sum.lst", "sum.lim"}) copyExample(f);
    const std::string out = run("S sum.obj\nL\ng 1000\nQ\n");
    EXPECT_EQ(out, kBanner + "> > Logging is prepared.\n> " +
                       "User program with logging starts........ Generating sum.log ......\n"
                       "087f\n"
                       "User program with logging stopped. (Preparation for logging is cancelled.)\n> ");
    const std::string log = readFile("sum.log");
    EXPECT_EQ(log.rfind("\n>>>1000  8e|1029  ldx #$hhhh (Immediate)\n", 0), 0u) << log.substr(0, 200);
    // The loop runs 16 times; the last record is the RTS that returns to the monitor.
    EXPECT_NE(log.find(">>>101c  5a  decb  (Inherent)\n"), std::string::npos);
    const std::string lastRts = ">>>102";
    EXPECT_NE(log.rfind(lastRts), std::string::npos);
    EXPECT_NE(log.find("  == indicated\n  mem[1039]=08   mem[103a]=7f \n"), std::string::npos)
        << "the watched total at the end";
}

// The listing, watch list and log of a traced run sit beside the program, named after its file's
// name up to the first '.', whatever dots the folders on the way have.
TEST_F(SessionFixture, TracedRunOfAProgramInAnotherFolder) {
    struct Case {
        const char* folder;  // made in the session's folder; the example is copied into it
        const char* loaded;  // as typed after S
        const char* log;     // the log the run writes, as the start message names it
    };
    const Case kCases[] = {
        {".", "./sum.obj", "./sum.log"},
        {"x.y", "x.y/sum.obj", "x.y/sum.log"},
        {"x.y", "./x.y/../x.y/sum.obj", "./x.y/../x.y/sum.log"},
        {"a.b/c.d", "a.b/c.d/sum.obj", "a.b/c.d/sum.log"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.loaded);
        std::filesystem::create_directories(folder / c.folder);
        for (const char* f : {"sum.obj", "sum.lst", "sum.lim"})
            std::filesystem::copy_file(std::filesystem::path(FERROX_RUN_FOLDER) / f, folder / c.folder / f,
                                       std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(folder / c.folder / "sum.log");
        const std::string out = run(std::string("S ") + c.loaded + "\nL\ng 1000\nQ\n");
        EXPECT_EQ(out, kBanner + "> > Logging is prepared.\n> " +
                           "User program with logging starts........ Generating " + c.log +
                           " ......\n"
                           "087f\n"
                           "User program with logging stopped. (Preparation for logging is cancelled.)\n> ");
        const std::string log = readFile(c.log);
        EXPECT_EQ(log.rfind("\n>>>1000  8e|1029  ldx #$hhhh (Immediate)\n", 0), 0u) << log.substr(0, 200);
        EXPECT_NE(log.find("  mem[1039]=08   mem[103a]=7f \n"), std::string::npos)
            << "the watch list was read";
    }
}

// Each example runs traced; every record of its log belongs to the example's own code, and the run
// ends back at the prompt with the log closed, also when the program read a line.
TEST_F(SessionFixture, EveryExampleRunsTraced) {
    struct Case {
        const char* name;
        const char* typed;   // what the program reads, if anything
        const char* prints;  // between the start and the stop messages
        const char* firstRecord;
    };
    const Case kCases[] = {
        {"hello", "", "hello, 6809!\n", ">>>1000  8e|100f  ldx #$hhhh (Immediate)\n"},
        {"sum", "", "087f\n", ">>>1000  8e|1029  ldx #$hhhh (Immediate)\n"},
        {"key", "x\n", "press a key: you pressed x, code 78\n", ">>>1000  8e|"},
        {"delay", "", "", ">>>1000  8e|007c  ldx #$hhhh (Immediate)\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string base = c.name;
        for (const char* ext : {".obj", ".lst"}) copyExample(base + ext);
        const std::string out = run("S " + base + ".obj\nL\ng 1000\n" + c.typed + "Q\n");
        const std::string start =
            "User program with logging starts........ Generating " + base + ".log ......\n";
        const std::string stop =
            "User program with logging stopped. (Preparation for logging is cancelled.)\n> ";
        EXPECT_NE(out.find(start + c.prints + stop), std::string::npos) << out;
        const std::string log = readFile(base + ".log");
        EXPECT_EQ(log.rfind(std::string("\n") + c.firstRecord, 0), 0u) << log.substr(0, 120);
        for (std::size_t at = log.find(">>>"); at != std::string::npos; at = log.find(">>>", at + 1))
            ASSERT_EQ(log[at + 3], '1') << "a record outside the program: " << log.substr(at, 40);
        EXPECT_EQ(log.substr(log.size() - 2), "\n\n");
    }
}

TEST_F(SessionFixture, ServicesKeepTheRegisters) {
    writeFile("p.asm",
              "        INCLUDE \"board.inc\"\n"
              "        ORG $1000\n"
              "        LDD #$1234\n"
              "        LDX #TEXT\n"
              "        ORCC #$0F\n"
              "        JSR PUTHEX4\n"
              "        JSR PUTS\n"
              "        JSR PUTNL\n"
              "        JSR PUTHEX2\n"
              "        JSR PUTCH\n"
              "        SWI\n"
              "TEXT    FCC \"-ok-\"\n"
              "        FCB 0\n");
    ASSERT_EQ(assemble("p.asm"), 0) << readFile("asm.out");
    const std::string out = run("S p.obj\ng 1000\nQ\n");
    // A, B, X and the flags NZVC set by ORCC come through every service unchanged.
    EXPECT_NE(out.find("1234-ok-\n12\x12swi pc=1018 a=12 b=34 x=1018 y=0000 u="), std::string::npos) << out;
    EXPECT_NE(out.find(" cc=df EF.INZVC\n> "), std::string::npos) << out;
}

// A program whose records reach below 1000 would overwrite the monitor's variables, its console ring
// and its stack: S refuses it whole, names the first such address, and the board goes on as it was.
TEST_F(SessionFixture, ProgramOverTheMonitorsMemoryIsRefused) {
    const std::string bytes = " 86418601860186018601860186018601\n";
    struct Case {
        std::vector<std::string> records;  // their load addresses, in the file's order
        const char* firstAddress;          // named by the refusal; none when the program loads
    };
    const Case kCases[] = {
        {{"0000"}, "0000"},          // a program assembled without ORG
        {{"1000"}, nullptr},         // loads
        {{"0ff8"}, "0ff8"},          // only the record's tail is below 1000
        {{"fff8"}, "0000"},          // the record wraps round to 0000
        {{"0400"}, "0400"},          // the console ring
        {{"1000", "0e00"}, "0e00"},  // not even the record that would fit
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.records.back());
        std::string object;
        for (const std::string& address : c.records) object += "@" + address + bytes;
        writeFile("p.obj", object);
        const std::string out = run("S p.obj\nL\nd 1000\nQ\n");
        if (!c.firstAddress) {
            EXPECT_NE(out.find("Logging is prepared.\n> 1000: 86 41 86 01"), std::string::npos) << out;
            continue;
        }
        EXPECT_EQ(out.find(kBanner + "> ERROR: \"p.obj\" not loaded: it has bytes at " + c.firstAddress +
                           ", in the monitor's memory 0000-0fff (put it at 1000 or above with ORG).\n> "),
                  0u)
            << out;
        EXPECT_NE(out.find("Logging cannot be prepared.\n"), std::string::npos) << "the name is not taken";
        EXPECT_NE(out.find("> 1000: 00 00 00 00 00 00 00 00"), std::string::npos) << "nothing loaded";
    }
}

TEST_F(SessionFixture, ProgramAssembledWithoutOrgIsRefused) {
    writeFile("p.asm",
              "        LDA #$41\n"
              "        RTS\n");
    ASSERT_EQ(assemble("p.asm"), 0) << readFile("asm.out");
    const std::string out = run("S p.obj\nd 0000\nQ\n");
    EXPECT_NE(out.find("> ERROR: \"p.obj\" not loaded: it has bytes at 0000,"), std::string::npos) << out;
    EXPECT_EQ(out.find("0000: 86 41 39"), std::string::npos) << out;
}

// The monitor's own image has nothing below 1000 and loads with S as any program does.
TEST_F(SessionFixture, MonitorImageLoadsWithS) {
    EXPECT_EQ(run("S kernrom.obj\nd fe09\nQ\n").find(kBanner + "> > fe09: 1a 50"), 0u);
}

// A program reading CC sees the same flags on a freshly started board as after R: I and F set, as
// a real reset leaves them.
TEST_F(SessionFixture, ProgramSeesTheSameFlagsAfterStartAsAfterReset) {
    writeFile("p.asm",
              "        INCLUDE \"board.inc\"\n"
              "        ORG $1000\n"
              "        TFR CC,A\n"
              "        JSR PUTHEX2\n"
              "        JSR PUTNL\n"
              "        RTS\n");
    ASSERT_EQ(assemble("p.asm"), 0) << readFile("asm.out");
    const std::string out = run("S p.obj\ng 1000\nR\nS p.obj\ng 1000\nR\nR\nS p.obj\ng 1000\nQ\n");
    std::vector<int> seen;
    for (std::size_t at = out.find("> > "); at != std::string::npos; at = out.find("> > ", at + 4)) {
        if (out.compare(at + 4, 3, "fer") == 0) continue;  // the banner after a reset
        seen.push_back(std::stoi(out.substr(at + 4, 2), nullptr, 16));
    }
    ASSERT_EQ(seen.size(), 3u) << out;
    EXPECT_EQ(seen[0], seen[1]) << out;
    EXPECT_EQ(seen[0], seen[2]) << out;
    EXPECT_EQ(seen[0] & 0x50, 0x50) << "I and F set: " << out;
}

}  // namespace
}  // namespace ferrox
