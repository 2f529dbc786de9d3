// Lines for a running program, and line ends from other systems: from a command that starts a user
// program until the program is back in the monitor, the input routine's lines go to the program as
// typed; everywhere a line ending in CR LF reads as one ending in LF.
#include <string>

#include "board/command_interpreter.h"
#include "board/console_bridge.h"
#include "board_fixture.h"
#include "core/memory_map.h"

namespace ferrox {
namespace {

using testing::BoardFixture;

struct ProgramInputFixture : BoardFixture {
    // g 1000 forwarded; the monitor has read it, and the program now waits in the input routine.
    void startProgram() {
        publishReceivePointer(0x0300);
        ASSERT_EQ(interpretCommandLine(board, "g 1000\n"), 1);
        ASSERT_TRUE(board.bridge.userProgramRunning);
        publishReceivePointer(0x0300);
        board.bridge.inputMode = ConsoleInputMode::Idle;  // the program printed nothing before asking
    }
    // The line the program receives when it asks now.
    std::string programReads() {
        publishReceivePointer(0x0300);
        EXPECT_EQ(serveConsoleHooks(board, monitor::kInputWait), 1);
        return receivedSince(0x0300);
    }
};

TEST_F(ProgramInputFixture, LinesGoToTheProgramAsTyped) {
    struct Case {
        const char* typed;
        const char* received;
    };
    const Case kCases[] = {
        {"1234\n", "1234\r\n"},
        {"hello world\n", "hello world\r\n"},
        {"  two  spaces  \n", "  two  spaces  \r\n"},
        {"Q\n", "Q\r\n"},
        {"S prog.obj\n", "S prog.obj\r\n"},
        {"R\n", "R\r\n"},
        {"\n", "\r\n"},
        {"tab\there\n", "tab\there\r\n"},
        {"windows\r\n", "windows\r\n"},
        {"last line without newline", "last line without newline\r\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        startProgram();
        const uint16_t pc = board.machine.cpu.PC;
        type(c.typed);
        EXPECT_EQ(programReads(), c.received);
        EXPECT_FALSE(board.run.stopped);
        EXPECT_EQ(board.machine.cpu.PC, pc) << "no simulator command acted";
        EXPECT_EQ(board.shell.tokens[0], "g") << "the last command line is still the g";
        EXPECT_EQ(output.str(), "");
    }
}

TEST_F(ProgramInputFixture, EndOfInputEndsTheRun) {
    startProgram();
    type("");
    EXPECT_EQ(serveConsoleHooks(board, monitor::kInputWait), 0);
    EXPECT_TRUE(board.run.stopped);
}

// A line longer than the receive ring holds goes in pieces, each asked for separately; only the last
// piece ends in CR LF. No piece fills the ring, which would look empty to the monitor.
TEST_F(ProgramInputFixture, OverlongLineInPieces) {
    startProgram();
    const std::size_t ring = monitor::kReceiveBufferEnd - monitor::kReceiveBufferStart;
    type(std::string(5000, 'x') + "\n");
    const std::string first = programReads();
    EXPECT_LT(first.size(), ring);
    EXPECT_GT(first.size(), ring - 3);
    EXPECT_TRUE(first == std::string(first.size(), 'x'));
    const std::string rest = programReads();
    EXPECT_TRUE(rest == std::string(5000 - first.size(), 'x') + "\r\n") << rest.size();
}

// The program is back in the monitor at 0xFE89 or at the command loop, or by a reset: then a line is
// a command line again, read only when the monitor has prompted.
TEST_F(ProgramInputFixture, ProgramModeEnds) {
    writeFile("kernrom.obj", "@fff0 0000000000000000000000000000fe09\n");
    for (int end : {0, 1, 2}) {
        SCOPED_TRACE(end);
        startProgram();
        if (end == 0) serveConsoleHooks(board, monitor::kUserProgramEnd);
        if (end == 1) serveConsoleHooks(board, monitor::kCommandLoop);
        if (end == 2) reset(board);
        EXPECT_FALSE(board.bridge.userProgramRunning);
        type("Q\n");
        board.bridge.inputMode = ConsoleInputMode::Idle;
        EXPECT_EQ(serveConsoleHooks(board, monitor::kInputWait), 1) << "no prompt, no line";
        board.bridge.inputMode = ConsoleInputMode::CommandLine;
        EXPECT_EQ(serveConsoleHooks(board, monitor::kInputWait), 0) << "Q at the prompt quits";
        board.run.stopped = false;
    }
}

TEST_F(ProgramInputFixture, CommandsThatStartAProgram) {
    for (const char* command : {"g", "c"}) EXPECT_TRUE(startsUserProgram(command)) << command;
    for (const char* command : {"d", "m", "s", "G", "S", "go", ""})
        EXPECT_FALSE(startsUserProgram(command)) << command;
    for (const char* line : {"d 1000\n", "m 1000 12\n", "s\n", "L\n", "?\n"}) {
        SCOPED_TRACE(line);
        publishReceivePointer(0x0300);
        interpretCommandLine(board, line);
        EXPECT_FALSE(board.bridge.userProgramRunning);
    }
}

// A traced program that read lines still ends its log where it returns.
TEST_F(ProgramInputFixture, LogEndsAtTheProgramsReturnAfterItReadLines) {
    writeFile("p.lst", "    1        1000 12        nop\n");
    board.trace.programName = "p.obj";
    board.trace.loggingPrepared = true;
    startProgram();
    ASSERT_TRUE(isOpen(board.trace.log));
    type("d\nL\n");
    programReads();
    programReads();
    EXPECT_TRUE(board.trace.loggingPrepared) << "the L was the program's";
    output.str("");
    serveConsoleHooks(board, monitor::kUserProgramEnd);
    EXPECT_FALSE(isOpen(board.trace.log));
    EXPECT_EQ(output.str(), "User program with logging stopped. (Preparation for logging is cancelled.)\n");
}

TEST_F(BoardFixture, CrLfReadsAsLf) {
    struct Case {
        std::string typed;
        std::string line;  // the first line read
    };
    const Case kCases[] = {
        {"d 1000\r\n", "d 1000\n"},
        {"d 1000\r\r\n", "d 1000\r\n"},  // only the CR right before the LF
        {"d\r1000\n", "d\r1000\n"},      // a lone CR is an ordinary character
        {"d 1000\r", "d 1000\r"},        // at the end of input no LF follows
        {std::string(4094, 'x') + "\r\n", std::string(4094, 'x') + "\n"},  // the CR at the size limit
        {std::string(4095, 'x') + "\r\n", std::string(4095, 'x')},         // the CR LF in the next piece
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed.substr(0, 20));
        type(c.typed);
        std::string line;
        ASSERT_TRUE(readConsoleLine(board.console, line));
        EXPECT_EQ(line, c.line);
    }
    type(std::string(4095, 'x') + "\r\nQ\n");
    std::string line;
    readConsoleLine(board.console, line);
    readConsoleLine(board.console, line);
    EXPECT_EQ(line, "\n");
}

TEST_F(BoardFixture, ObjectTextWithCrLfEndsAtItsEndLine) {
    type("@1000 8601\r\nE\r\nd 1000\r\n");
    publishReceivePointer(0x0300);
    board.bridge.inputMode = ConsoleInputMode::ObjectText;
    EXPECT_EQ(serveConsoleHooks(board, monitor::kInputWait), 1);
    EXPECT_EQ(receivedSince(0x0300), "@1000 8601\nE\n");
    EXPECT_EQ(board.bridge.inputMode, ConsoleInputMode::Idle);
}

}  // namespace
}  // namespace ferrox
