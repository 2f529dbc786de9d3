// The run's limits on the board itself: FERROX_MAX_STEPS counts instructions exactly, and a log that
// reaches FERROX_LOG_LIMIT stops once, with one line, while the program runs on.
#include "board/run_limits.h"

#include <string>

#include "board/console_bridge.h"
#include "board_fixture.h"

namespace ferrox {
namespace {

using testing::BoardFixture;

// A monitor image whose cold start at 0xFE09 is INCA; BRA 0xFE09: A counts the loop's rounds.
const char* kCountingMonitor = "@fe00 0000000000000000004c20fd00000000\n";

TEST_F(BoardFixture, StepLimitIsExact) {
    writeFile("kernrom.obj", kCountingMonitor);
    struct Case {
        uint64_t steps;
        uint8_t a;  // INCA ran (steps + 1) / 2 times
        const char* says;
    };
    const Case kCases[] = {
        {1, 1, "Stopped after 1 instruction (FERROX_MAX_STEPS), at fe0a.\n"},
        {2, 1, "Stopped after 2 instructions (FERROX_MAX_STEPS), at fe09.\n"},
        {1000, 0xF4, "Stopped after 1000 instructions (FERROX_MAX_STEPS), at fe09.\n"},
        {1001, 0xF5, "Stopped after 1001 instructions (FERROX_MAX_STEPS), at fe0a.\n"},
        {100001, 0x51, "Stopped after 100001 instructions (FERROX_MAX_STEPS), at fe0a.\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.steps);
        output.str("");
        board.machine.cpu.A = 0;
        board.run.stopped = false;
        board.run.untilPoll = 1;
        board.settings.maxSteps = c.steps;
        EXPECT_EQ(runBoard(board), 3) << "the step limit's own exit status";
        EXPECT_EQ(board.machine.cpu.A, c.a);
        EXPECT_EQ(output.str(), c.says);
    }
}

TEST_F(BoardFixture, LimitLinesStandOnALineOfTheirOwn) {
    board.settings.maxSteps = 5;
    board.machine.cpu.PC = 0x1234;
    board.console.out << "half a line";
    board.bridge.outputMidLine = true;
    reportStepLimit(board);
    EXPECT_EQ(output.str(), "half a line\nStopped after 5 instructions (FERROX_MAX_STEPS), at 1234.\n");
    EXPECT_FALSE(board.bridge.outputMidLine);
}

TEST_F(BoardFixture, LogLimitStopsTracingOnceAndTheProgramGoesOn) {
    // 1000: nop  1001: bra 1000
    board.machine.memory.bytes[0x1000] = 0x12;
    board.machine.memory.bytes[0x1001] = 0x20;
    board.machine.memory.bytes[0x1002] = 0xFD;
    for (uint16_t a : {0x1000, 0x1001}) {
        board.trace.listing.inOrder.push_back(a);
        board.trace.listing.listed.set(a);
    }
    board.settings.logLimitText = "4K";
    ASSERT_TRUE(openLog(board.trace.log, "p.log", 4096));
    board.trace.loggingPrepared = true;
    board.machine.cpu.PC = 0x1000;
    EXPECT_EQ(runSteps(board, 1000), 1000u) << "the program went on";
    EXPECT_FALSE(isOpen(board.trace.log));
    EXPECT_TRUE(board.trace.loggingPrepared)
        << "the end of the program still reports the end of the traced run";
    EXPECT_EQ(output.str(), "Logging stopped: p.log reached its size limit (FERROX_LOG_LIMIT=4K; to raise it, start ferrox with FERROX_LOG_LIMIT=1G, or 0 for no limit).\n");
    const std::string log = readFile("p.log");
    EXPECT_LE(log.size(), 4096u);
    EXPECT_GT(log.size(), 0u);
    EXPECT_EQ(log.substr(log.size() - 2), "\n\n");
}

}  // namespace
}  // namespace ferrox
