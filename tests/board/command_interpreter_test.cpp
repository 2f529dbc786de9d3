// The simulator's own commands, and the exact bytes that other lines put into the monitor's
// receive buffer.
#include "board/command_interpreter.h"

#include <vector>

#include "board/console_bridge.h"
#include "board_fixture.h"

namespace ferrox {
namespace {

using testing::BoardFixture;

TEST(SplitTokens, CommandWordAndArguments) {
    struct Case {
        const char* line;
        std::vector<std::string> first;  // the leading tokens; every other slot is empty
    };
    const Case kCases[] = {
        {"g 1000\n", {"g", "1000"}},
        {"Q\n", {"Q"}},
        {"   d    2000   \n", {"d", "2000"}},
        {"m 1000 12 34\n", {"m", "1000", "12", "34"}},
        {"\n", {}},
        {"      \n", {}},
        {"a\tb c\n", {"a\tb", "c"}},
        {"x\ny z", {"x", "z"}},  // the command word runs to the first space and is then cut at the newline
        {"", {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        const std::vector<std::string> t = splitTokens(c.line);
        ASSERT_EQ(t.size(), std::size_t(kTokenSlots));
        for (std::size_t k = 0; k < t.size(); ++k) EXPECT_EQ(t[k], k < c.first.size() ? c.first[k] : "") << k;
    }
}

TEST(SplitTokens, LongTokensAreKeptWholeAndExtraTokensDropped) {
    const std::string longToken(300, 'a');
    std::string line = "m " + longToken;
    for (int k = 0; k < 30; ++k) line += " " + std::to_string(k);
    const std::vector<std::string> t = splitTokens(line + "\n");
    EXPECT_EQ(t[1], longToken);
    EXPECT_EQ(t[18], "16");
    EXPECT_EQ(t.size(), std::size_t(kTokenSlots));
}

// Lines the interpreter hands to the monitor: the bytes in the receive buffer, with the published
// pointer following every byte.
TEST_F(BoardFixture, ForwardedLines) {
    struct Case {
        const char* line;
        const char* bytes;
    };
    const Case kCases[] = {
        {"g 1000\n", "g 1000\r\n"},
        {"m 1000 12 34\n", "m 1000  12 34\r\n"},
        {"m 1000\n", "m 1000\r\n"},
        {"m\n", "m\r\n"},
        {"d\n", "d\r\n"},
        {"d 2000 99\n", "d 2000\r\n"},
        {"dump 2000 99\n", "dump 2000\r\n"},  // the word goes whole: the monitor refuses it
        {"step\n", "step\r\n"},
        {"kLOOP\n", "kLOOP\r\n"},
        {"q\n", "q\r\n"},
        {"Qx\n", "Qx\r\n"},
        {"\n", "\r\n"},
        {"     \n", "\r\n"},
        {"s\n", "s\r\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        publishReceivePointer(0x0300);
        board.machine.cpu.PC = 0x1234;
        EXPECT_EQ(interpretCommandLine(board, c.line), 1);
        EXPECT_EQ(receivedSince(0x0300), c.bytes);
        EXPECT_EQ(read16(board.machine.cpu, 0x0012), board.bridge.receiveCursor);
        EXPECT_EQ(board.machine.cpu.PC, 0x1234);
        EXPECT_EQ(output.str(), "");
    }
}

TEST_F(BoardFixture, SendSwitchesToObjectText) {
    // The monitor drops CR and NUL wherever they are: a word that reads as s there is s here too.
    for (const std::string& line :
         {std::string("s\n"), std::string("s\r\r\n"), std::string("s\0\n", 3), std::string("\0s \0\n", 5)}) {
        SCOPED_TRACE(line);
        publishReceivePointer(0x0300);
        board.bridge.inputMode = ConsoleInputMode::Idle;
        interpretCommandLine(board, line);
        EXPECT_EQ(board.bridge.inputMode, ConsoleInputMode::ObjectText);
        EXPECT_EQ(receivedSince(0x0300), "s\r\n");
    }
}

TEST_F(BoardFixture, RefusedMonitorCommands) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case kCases[] = {
        {"s x\n",
         "Can't execute s command. USAGE : see references\n"
         "(s takes no file name: s alone receives typed object text; a file is loaded with S, as in S "
         "prog.obj)\n"},
        {"g\n", "Can't execute g command. USAGE : g addr\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        output.str("");
        publishReceivePointer(0x0456);
        board.bridge.receiveCursor = 0;
        board.machine.cpu.PC = 0x1234;
        interpretCommandLine(board, c.line);
        EXPECT_EQ(output.str(), c.message);
        EXPECT_EQ(board.machine.cpu.PC, 0xFE3A);
        EXPECT_EQ(board.bridge.receiveCursor, 0x0456);  // the pointer was loaded, nothing written
        EXPECT_EQ(board.bridge.inputMode, ConsoleInputMode::Idle);
    }
}

TEST_F(BoardFixture, QuitEndsTheRunWithOrWithoutArguments) {
    EXPECT_EQ(interpretCommandLine(board, "Q\n"), 0);
    EXPECT_EQ(interpretCommandLine(board, "Q now\n"), 0);
    EXPECT_EQ(output.str(), "");
}

TEST_F(BoardFixture, HelpListsTheCommands) {
    interpretCommandLine(board, "?\n");
    const std::string help = output.str();
    EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 14);
    EXPECT_EQ(help.rfind("d : dump memory [from addr].\n", 0), 0u);
    EXPECT_NE(help.find("m : modify the values in consecutive memory staring at addr\n"), std::string::npos);
    EXPECT_NE(help.find("C : Clear(pad zeros to) the user area(1000--7FFF). (Simulator Only)\n"),
              std::string::npos);
    EXPECT_EQ(help.find("L :"), std::string::npos);
    EXPECT_EQ(board.machine.cpu.PC, 0xFE3A);
}

TEST_F(BoardFixture, ClearEmptiesTheWholeUserArea) {
    board.machine.memory.bytes.fill(0x77);
    board.trace.programName = "prog.obj";
    board.trace.loggingPrepared = true;
    interpretCommandLine(board, "C\n");
    for (int a = 0x1000; a <= 0x7FFF; ++a) ASSERT_EQ(board.machine.memory.bytes[a], 0x00) << a;
    EXPECT_EQ(board.machine.memory.bytes[0x0FFF], 0x77);
    EXPECT_EQ(board.machine.memory.bytes[0x8000], 0x77);
    EXPECT_EQ(board.trace.programName, "");
    EXPECT_TRUE(board.trace.loggingPrepared);
    EXPECT_EQ(board.machine.cpu.PC, 0xFE3A);
}

TEST_F(BoardFixture, LoggingToggle) {
    struct Case {
        bool prepared;
        const char* program;
        bool preparedAfter;
        const char* message;
    };
    const Case kCases[] = {
        {true, "p.obj", false, "Preparation for logging is cancelled.\n"},
        {false, "p.obj", true, "Logging is prepared.\n"},
        {false, "", false,
         "Logging cannot be prepared.\nLogging can be prepared afer loading a user program by S command.\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.message);
        output.str("");
        board.trace.loggingPrepared = c.prepared;
        board.trace.programName = c.program;
        interpretCommandLine(board, "L\n");
        EXPECT_EQ(board.trace.loggingPrepared, c.preparedAfter);
        EXPECT_EQ(output.str(), c.message);
        EXPECT_EQ(board.machine.cpu.PC, 0xFE3A);
    }
}

TEST_F(BoardFixture, LoadUserProgram) {
    writeFile("prog.obj", "@1000 8601\n");
    struct Case {
        const char* line;
        const char* message;
        const char* programName;
    };
    const Case kCases[] = {
        {"S prog.OBJ\n", "ERROR: \"prog.OBJ\" is not an object program file.\n", ""},
        {"S\n", "", ""},
        {"S missing.obj\n", "ERROR: Can't open object program file \"missing.obj\" .\n", "missing.obj"},
        // A user program that bears the monitor image's name fails as any other.
        {"S kernrom.obj\n", "ERROR: Can't open object program file \"kernrom.obj\" .\n", "kernrom.obj"},
        {"S prog.obj\n", "", "prog.obj"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        output.str("");
        board.machine.cpu.PC = 0;
        EXPECT_EQ(interpretCommandLine(board, c.line), 1);
        EXPECT_EQ(output.str(), c.message);
        EXPECT_EQ(board.trace.programName, c.programName);
        EXPECT_EQ(board.machine.cpu.PC, 0xFE3A);
        EXPECT_FALSE(board.run.stopped);
    }
    EXPECT_EQ(board.machine.memory.bytes[0x1000], 0x86);
    EXPECT_EQ(board.machine.memory.bytes[0x1001], 0x01);
}

// Without its monitor the board cannot go on, at start as at reset: the run ends with the messages.
TEST_F(BoardFixture, AMissingMonitorImageStopsTheBoardAtStartAndAtReset) {
    const std::string kMessages =
        "ERROR: Can't open object program file \"kernrom.obj\" .\n       Can't start ferrox\n";
    EXPECT_FALSE(startBoard(board));
    EXPECT_TRUE(board.run.stopped);
    EXPECT_EQ(output.str(), kMessages);

    output.str("");
    board.run.stopped = false;
    EXPECT_EQ(interpretCommandLine(board, "R\n"), 0);
    EXPECT_TRUE(board.run.stopped);
    EXPECT_EQ(output.str(), kMessages);
}

TEST_F(BoardFixture, ResetReloadsTheMonitorAndJumpsThroughTheVector) {
    writeFile("kernrom.obj", "@fff0 00000000000000000000000000001234\n");
    board.machine.memory.bytes[0xFFF0] = 0x99;
    board.machine.cpu.A = 0x55;
    board.machine.cpu.DP = 0x20;
    board.machine.cpu.C = 1;
    interpretCommandLine(board, "R\n");
    EXPECT_EQ(board.machine.cpu.PC, 0x1234);
    EXPECT_EQ(board.machine.memory.bytes[0xFFF0], 0x00);
    EXPECT_EQ(board.machine.cpu.DP, 0x00);
    EXPECT_EQ(board.machine.cpu.F, 1);
    EXPECT_EQ(board.machine.cpu.I, 1);
    EXPECT_EQ(board.machine.cpu.A, 0x55);
    EXPECT_EQ(board.machine.cpu.C, 1);
}

// g with logging prepared: the listing and watch list are read and the log is created.
TEST_F(BoardFixture, GoStartsTheLog) {
    writeFile("prog.lst", "    1        1000 86 01    lda #1\n    2        1002 39       rts\n");
    writeFile("prog.lim", "1000\n0012\n");
    board.trace.programName = "prog.obj";
    board.trace.loggingPrepared = true;
    publishReceivePointer(0x0300);
    interpretCommandLine(board, "g 1000\n");
    EXPECT_EQ(output.str(), "User program with logging starts........ Generating prog.log ......\n");
    EXPECT_EQ(receivedSince(0x0300), "g 1000\r\n");
    EXPECT_TRUE(isOpen(board.trace.log));
    EXPECT_EQ(board.trace.listing.inOrder, (std::vector<uint16_t>{0x1000, 0x1002}));
    EXPECT_TRUE(board.trace.listing.listed[0x1002]);
    EXPECT_FALSE(board.trace.listing.listed[0x1001]);
    EXPECT_EQ(board.trace.watchList, (std::vector<uint16_t>{0x1000, 0x0012}));
    closeLog(board.trace.log);
    EXPECT_TRUE(std::filesystem::exists(folder / "prog.log"));
}

TEST_F(BoardFixture, GoKeepsTheWatchListWhenThereIsNoLimFile) {
    writeFile("prog.lst", "    1        1000 86 01    lda #1\n");
    board.trace.programName = "prog.obj";
    board.trace.loggingPrepared = true;
    board.trace.watchList = {0x2000};
    interpretCommandLine(board, "g 1000\n");
    EXPECT_EQ(board.trace.watchList, std::vector<uint16_t>{0x2000});
    EXPECT_TRUE(isOpen(board.trace.log));
}

TEST_F(BoardFixture, GoWithoutListingStopsTheBoard) {
    board.trace.programName = "prog.obj";
    board.trace.loggingPrepared = true;
    EXPECT_EQ(interpretCommandLine(board, "g 1000\n"), 0);
    EXPECT_EQ(output.str(), "ERROR: Can't open lst file \"prog.lst\"\n       Can't start ferrox\n");
}

TEST_F(BoardFixture, GoWithoutProgramNameRunsUntraced) {
    board.trace.loggingPrepared = true;
    publishReceivePointer(0x0300);
    EXPECT_EQ(interpretCommandLine(board, "g 1000\n"), 1);
    EXPECT_EQ(receivedSince(0x0300), "g 1000\r\n");
    EXPECT_FALSE(isOpen(board.trace.log));
    EXPECT_EQ(output.str(), "Logging is not started: no user program is loaded (load one with S).\n");
}

TEST_F(BoardFixture, GoWhenTheLogCannotBeCreated) {
    std::filesystem::create_directories(folder / "ro");
    writeFile("ro/prog.lst", "    1        1000 86 01    lda #1\n");
    std::filesystem::create_directories(folder / "ro/prog.log");  // a folder where the file should be
    board.trace.programName = "ro/prog.obj";
    board.trace.loggingPrepared = true;
    EXPECT_EQ(interpretCommandLine(board, "g 1000\n"), 1);
    EXPECT_FALSE(isOpen(board.trace.log));
    EXPECT_NE(output.str().find("ERROR: Can't create log file \"ro/prog.log\"\n"), std::string::npos);
}

}  // namespace
}  // namespace ferrox
