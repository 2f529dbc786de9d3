// The terminal side of the monitor's line: the receive ring, and what each watched address does.
#include "board/console_bridge.h"

#include "board/command_interpreter.h"
#include "board_fixture.h"

namespace ferrox {
namespace {

using testing::BoardFixture;

TEST_F(BoardFixture, ReceiveRingWrapsAndPublishesEveryByte) {
    struct Case {
        uint16_t pointer;
        std::vector<uint16_t> stored;  // where the bytes 'A' CR LF land
        uint16_t cursor;
    };
    const Case kCases[] = {
        {0x0300, {0x0300, 0x0301, 0x0302}, 0x0303},
        {0x0EFE, {0x0EFE, 0x0EFF, 0x0300}, 0x0301},
        {0xFFFF, {0xFFFF, 0x0000, 0x0001}, 0x0002},  // outside the ring: not corrected below 0x0F00
        {0x0F00, {0x0F00, 0x0300, 0x0301}, 0x0302},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pointer);
        publishReceivePointer(c.pointer);
        loadReceivePointer(board);
        EXPECT_EQ(board.bridge.receiveCursor, c.pointer);
        const uint8_t bytes[] = {'A', 0x0D, 0x0A};
        for (int i = 0; i < 3; ++i) {
            putReceiveByte(board, bytes[i]);
            EXPECT_EQ(board.machine.memory.bytes[c.stored[i]], bytes[i]);
            EXPECT_EQ(read16(board.machine.cpu, 0x0012), board.bridge.receiveCursor)
                << "published after byte " << i;
        }
        EXPECT_EQ(board.bridge.receiveCursor, c.cursor);
    }
}

// The ring's cursor is the bridge's own: what the processor's X holds does not move it.
TEST_F(BoardFixture, ReceiveRingIsWrittenAtTheBridgesCursor) {
    publishReceivePointer(0x0300);
    loadReceivePointer(board);
    putReceiveByte(board, 'a');
    board.machine.cpu.X = 0x0500;
    putReceiveByte(board, 'b');
    EXPECT_EQ(receivedSince(0x0300), "ab");
    EXPECT_EQ(board.machine.memory.bytes[0x0500], 0x00);
    EXPECT_EQ(read16(board.machine.cpu, 0x0012), 0x0302);
}

// X is left at the cursor wherever the bridge loaded it, as the board always has: a program stopped at
// $FDE6, right after the input routine's wait, shows it. Where nothing is loaded, X is left alone.
TEST_F(BoardFixture, XIsLeftAtTheCursorOfTheLineWritten) {
    struct Case {
        const char* typed;
        ConsoleInputMode mode;
        bool programRunning;
        uint16_t x;
    };
    const Case kCases[] = {
        {"d 1000\n", ConsoleInputMode::CommandLine, false, 0x0408},
        {"g\n", ConsoleInputMode::CommandLine, false, 0x0400},  // refused: loaded, nothing written
        {"?\n", ConsoleInputMode::CommandLine, false, 0x1234},  // the simulator's own: nothing loaded
        {"E\n", ConsoleInputMode::ObjectText, false, 0x0402},
        {"ab\n", ConsoleInputMode::Idle, true, 0x0404},   // a program's line, with CR LF
        {"ab\n", ConsoleInputMode::Idle, false, 0x1234},  // nothing due
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        type(c.typed);
        publishReceivePointer(0x0400);
        board.machine.cpu.X = 0x1234;
        board.bridge.inputMode = c.mode;
        board.bridge.userProgramRunning = c.programRunning;
        serveConsoleHooks(board, 0xFDE5);
        EXPECT_EQ(board.machine.cpu.X, c.x);
    }
}

TEST_F(BoardFixture, OutputHooks) {
    board.machine.memory.bytes[0x8001] = 'k';
    board.bridge.inputMode = ConsoleInputMode::ObjectText;
    EXPECT_EQ(serveConsoleHooks(board, 0xFDDF), 1);
    EXPECT_EQ(output.str(), "k");
    EXPECT_EQ(board.bridge.inputMode, ConsoleInputMode::CommandLine);

    board.machine.memory.bytes[0x8000] = 0x00;
    EXPECT_EQ(serveConsoleHooks(board, 0xFDD6), 1);
    EXPECT_EQ(board.machine.memory.bytes[0x8000], 0x02);
    EXPECT_EQ(board.bridge.inputMode, ConsoleInputMode::Idle);
}

TEST_F(BoardFixture, CommandLineIsReadOnlyWhenDue) {
    type("d 1000\nd 2000\n");
    publishReceivePointer(0x0300);
    board.bridge.inputMode = ConsoleInputMode::Idle;
    EXPECT_EQ(serveConsoleHooks(board, 0xFDE5), 1);  // nothing due: nothing read
    board.bridge.inputMode = ConsoleInputMode::CommandLine;
    EXPECT_EQ(serveConsoleHooks(board, 0xFDE5), 1);
    EXPECT_EQ(receivedSince(0x0300), "d 1000\r\n");
    EXPECT_EQ(board.bridge.inputMode, ConsoleInputMode::Idle);
}

TEST_F(BoardFixture, CommandLineQuitsAndEndOfInputEndsTheRun) {
    for (const char* text : {"Q\n", "", "Q"}) {
        SCOPED_TRACE(text);
        type(text);
        board.bridge.inputMode = ConsoleInputMode::CommandLine;
        EXPECT_EQ(serveConsoleHooks(board, 0xFDE5), 0);
    }
}

TEST_F(BoardFixture, LongCommandLineIsTakenInPieces) {
    type(std::string(5000, 'x') + "\n");
    std::string line;
    ASSERT_TRUE(readConsoleLine(board.console, line));
    EXPECT_EQ(line.size(), 4095u);
    ASSERT_TRUE(readConsoleLine(board.console, line));
    EXPECT_EQ(line.size(), 906u);
    EXPECT_EQ(line.find_first_not_of('x'), 905u);
    EXPECT_EQ(line.back(), '\n');
}

TEST_F(BoardFixture, ObjectTextIsCopiedUpToTheEndLine) {
    struct Case {
        std::string typed;
        std::string copied;  // what reaches the receive buffer
        int result;
    };
    const Case kCases[] = {
        {"@1000 8601\nE\nd\n", "@1000 8601\nE\n", 1},
        {"@1000 0E\nrest\n", "@1000 0E\n", 1},  // a data line ending in E ends the copy too
        {"@1000 8601e\nE\n", "@1000 8601e\nE\n", 1},
        {"E\n", "E\n", 1},
        {"@1000 8601\n", "@1000 8601\n", 0},  // end of input before the end line
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.typed);
        type(c.typed);
        publishReceivePointer(0x0300);
        board.bridge.inputMode = ConsoleInputMode::ObjectText;
        EXPECT_EQ(serveConsoleHooks(board, 0xFDE5), c.result);
        EXPECT_EQ(receivedSince(0x0300), c.copied);
        if (c.result) {
            EXPECT_EQ(board.bridge.inputMode, ConsoleInputMode::Idle);
        }
    }
}

TEST_F(BoardFixture, UserProgramEndClosesTheLogOnlyAfterG) {
    writeFile("p.lst", "    1        1000 12        nop\n");
    board.trace.programName = "p.obj";

    // Before any command line: nothing happens.
    board.trace.loggingPrepared = true;
    serveConsoleHooks(board, 0xFE89);
    EXPECT_TRUE(board.trace.loggingPrepared);

    interpretCommandLine(board, "g 1000\n");
    ASSERT_TRUE(isOpen(board.trace.log));
    interpretCommandLine(board, "d\n");
    serveConsoleHooks(board, 0xFE89);
    EXPECT_TRUE(isOpen(board.trace.log)) << "the last command was d, not g";

    interpretCommandLine(board, "g 1000\n");
    output.str("");
    EXPECT_EQ(serveConsoleHooks(board, 0xFE89), 1);
    EXPECT_FALSE(isOpen(board.trace.log));
    EXPECT_FALSE(board.trace.loggingPrepared);
    EXPECT_EQ(output.str(), "User program with logging stopped. (Preparation for logging is cancelled.)\n");
}

}  // namespace
}  // namespace ferrox
