// What the debugger shows of a program that plays with its stack, touches watched cells, reads its
// input and meets a code the board does not run (tests/debugger/programs/).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "board/board.h"
#include "tests/debugger/engine_fixture.h"
#include "tests/support/temporary_folder.h"

namespace ferrox::testing {
namespace {

using debugger::SessionState;
using debugger::StopReason;
using debugger::WatchAccess;

debugger::Session launched(const std::string& object, bool stopOnEntry = true) {
    auto options = optionsFor(object);
    options.stopOnEntry = stopOnEntry;
    std::string error;
    auto s = debugger::launch(options, error);
    EXPECT_NE(s, nullptr) << error;
    return s;
}

void runUntilStopped(debugger::DebugSession& s, void (*how)(debugger::DebugSession&)) {
    how(s);
    ASSERT_EQ(settle(s), SessionState::Stopped);
}

debugger::Watchpoint watch(uint16_t address, uint8_t size, WatchAccess access) {
    debugger::Watchpoint w;
    w.address = address;
    w.size = size;
    w.access = access;
    return w;
}

TEST(DebugCalls, StepOverACallThatReturnsPastItsString) {
    auto s = launched(testProgram("calls.obj"));
    runUntilStopped(*s, debugger::stepIn);  // LDS
    runUntilStopped(*s, debugger::stepOver);
    EXPECT_EQ(cpuOf(*s).PC, symbol(*s, "AFTER"));
    EXPECT_EQ(debugger::takeOutput(*s), "Hello");
    EXPECT_EQ(read8(cpuOf(*s), symbol(*s, "AFTER") - 1), 0);  // the string is as written
}

TEST(DebugCalls, StackThroughNestedCallsAndOneThatReturnsItsOwnWay) {
    auto s = launched(testProgram("calls.obj"));
    debugger::setBreakpoints(
        *s, {breakAt(symbol(*s, "OWNWAY")), breakAt(symbol(*s, "BACK")), breakAt(symbol(*s, "INNER"))});
    runUntilStopped(*s, debugger::continueRun);
    EXPECT_EQ(cpuOf(*s).PC, symbol(*s, "OWNWAY"));
    EXPECT_EQ(debugger::callStack(*s).size(), 2u);

    runUntilStopped(*s, debugger::continueRun);
    EXPECT_EQ(cpuOf(*s).PC, symbol(*s, "BACK"));
    ASSERT_EQ(debugger::callStack(*s).size(), 1u) << "OWNWAY took its return address itself";

    runUntilStopped(*s, debugger::continueRun);
    const auto frames = debugger::callStack(*s);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].entry, symbol(*s, "INNER"));
    EXPECT_EQ(frames[0].pc, symbol(*s, "INNER"));
    EXPECT_EQ(frames[1].entry, symbol(*s, "OUTER"));
    EXPECT_EQ(frames[1].pc, symbol(*s, "OUTER"));  // the BSR INNER
    EXPECT_EQ(frames[2].entry, symbol(*s, "START"));
    EXPECT_EQ(frames[2].pc, symbol(*s, "BACK"));  // the JSR OUTER

    runUntilStopped(*s, debugger::stepOut);
    EXPECT_EQ(cpuOf(*s).PC, symbol(*s, "INNER") - 1);  // OUTER's RTS, after the BSR
    EXPECT_EQ(debugger::callStack(*s).size(), 2u);
}

TEST(DebugCalls, ALoopCallingFromOnePlaceLeavesOneFrame) {
    auto options = optionsFor(testProgram("echo.obj"));
    options.input = {"hi there"};
    std::string error;
    auto s = debugger::launch(options, error);
    ASSERT_NE(s, nullptr) << error;
    debugger::setBreakpoints(*s, {breakAt(0xFF03)});  // the monitor's GETCH, called once a character
    for (int character = 0; character < 9; ++character) {
        runUntilStopped(*s, debugger::continueRun);
        const auto frames = debugger::callStack(*s);
        ASSERT_EQ(frames.size(), 2u) << "character " << character;
        EXPECT_EQ(frames[1].pc, symbol(*s, "GET"));
    }
}

TEST(DebugCalls, ARecursionKeepsItsDepth) {
    auto s = launched(benchFile("fibonacci.obj"));
    debugger::setBreakpoints(*s, {breakAt(symbol(*s, "FIBEND"))});
    // fib(20) down to fib(1), each called from the one before, under the program's own frame.
    runUntilStopped(*s, debugger::continueRun);
    EXPECT_EQ(debugger::callStack(*s).size(), 21u);
    for (int hit = 0; hit < 500; ++hit) {
        runUntilStopped(*s, debugger::continueRun);
        const auto frames = debugger::callStack(*s);
        ASSERT_LE(frames.size(), 21u) << "hit " << hit;
        ASSERT_GE(frames.size(), 2u) << "hit " << hit;
        EXPECT_EQ(frames[0].entry, symbol(*s, "FIB"));
        EXPECT_EQ(frames.back().entry, symbol(*s, "START"));
    }
}

TEST(DebugWatch, StopsAfterEachWayOfTouchingACell) {
    auto s = launched(testProgram("calls.obj"));
    const uint16_t cell = symbol(*s, "CELL");
    struct Case {
        debugger::Watchpoint watch;
        std::vector<std::string> stops;  // the text of each stop, in order
    };
    const Case cases[] = {
        {watch(cell, 1, WatchAccess::Write), {"CELL: $00 -> $11"}},
        {watch(cell, 2, WatchAccess::Write), {"CELL: $0000 -> $1100", "CELL: $1100 -> $1122"}},
        {watch(uint16_t(cell + 1), 1, WatchAccess::Write), {"CELL+1"}},
        {watch(cell, 1, WatchAccess::Read), {"CELL: $11 -> $11"}},
        {watch(cell, 1, WatchAccess::ReadWrite), {"-> $11", "-> $11"}},
    };
    for (const Case& c : cases) {
        auto run = launched(testProgram("calls.obj"));
        debugger::setWatchpoints(*run, {c.watch});
        for (const std::string& expected : c.stops) {
            debugger::continueRun(*run);
            ASSERT_EQ(settle(*run), SessionState::Stopped) << expected;
            EXPECT_EQ(debugger::lastStop(*run).reason, StopReason::Watchpoint);
            if (expected != "CELL+1") {
                EXPECT_NE(debugger::lastStop(*run).text.find(expected), std::string::npos)
                    << debugger::lastStop(*run).text << " for " << expected;
            } else {
                EXPECT_EQ(read8(cpuOf(*run), uint16_t(cell + 1)), 0x22);
            }
        }
        debugger::continueRun(*run);
        settle(*run);
        EXPECT_EQ(debugger::lastStop(*run).reason, StopReason::Unsupported)
            << "one stop too many: " << debugger::lastStop(*run).text;
    }
}

TEST(DebugWatch, TheTopOfTheStackWrittenByCallsAndPushes) {
    auto s = launched(testProgram("calls.obj"));
    debugger::setWatchpoints(*s, {watch(0x7EFE, 2, WatchAccess::Write)});
    std::vector<std::string> stops;
    for (;;) {
        debugger::continueRun(*s);
        if (settle(*s) != SessionState::Stopped || debugger::lastStop(*s).reason != StopReason::Watchpoint)
            break;
        stops.push_back(hex::text(cpuOf(*s).PC, 4) + " " + debugger::lastStop(*s).text);
    }
    const auto at = [&s](const char* name) { return hex::text(symbol(*s, name), 4) + " 7efe: "; };
    const std::string putch = "ff00 7efe: $1034 -> $1034";  // each JSR PUTCH in PRINTI's loop
    const std::vector<std::string> expected = {
        at("PRINTI") + "$0000 -> $1007",  // JSR PRINTI
        "ff00 7efe: $1007 -> $1034",
        putch,
        putch,
        putch,
        putch,
        hex::text(symbol(*s, "PEND") + 2, 4) + " 7efe: $1034 -> $100d",    // PSHS X: past the string
        hex::text(symbol(*s, "AFTER") + 17, 4) + " 7efe: $100d -> $3344",  // PSHS D
        at("OWNWAY") + "$3344 -> $1026",                                   // JSR OWNWAY
        at("OUTER") + "$1026 -> $1029",                                    // JSR OUTER
    };
    EXPECT_EQ(stops, expected);
}

TEST(DebugWatch, NoneSetRunsWithoutStopping) {
    auto s = launched(testProgram("calls.obj"));
    debugger::setWatchpoints(*s, {watch(symbol(*s, "CELL"), 1, WatchAccess::Write)});
    debugger::setWatchpoints(*s, {});
    runUntilStopped(*s, debugger::continueRun);
    EXPECT_EQ(debugger::lastStop(*s).reason, StopReason::Unsupported);
}

TEST(DebugStops, AnUnsupportedCodeStopsWithTheProcessorsLine) {
    auto s = launched(testProgram("calls.obj"), false);
    ASSERT_EQ(settle(*s), SessionState::Stopped);
    EXPECT_EQ(debugger::lastStop(*s).reason, StopReason::Unsupported);
    EXPECT_NE(debugger::lastStop(*s).text.find("ERROR in dec_exec"), std::string::npos)
        << debugger::lastStop(*s).text;
    EXPECT_EQ(cpuOf(*s).PC, symbol(*s, "DONE") + 1);
}

TEST(DebugStops, PauseStopsBetweenTwoInstructionsAndGoesOn) {
    auto options = optionsFor(benchFile("sieve.obj"));
    std::string error;
    auto s = debugger::launch(options, error);
    ASSERT_NE(s, nullptr) << error;
    debugger::continueRun(*s);
    debugger::resume(*s, 12345);
    debugger::pause(*s);
    EXPECT_EQ(debugger::state(*s), SessionState::Stopped);
    EXPECT_EQ(debugger::lastStop(*s).reason, StopReason::Pause);
    EXPECT_EQ(debugger::instructionsRun(*s), 12345u);
    const uint16_t stack = cpuOf(*s).S;
    debugger::continueRun(*s);
    debugger::resume(*s, 100);
    EXPECT_EQ(debugger::instructionsRun(*s), 12445u);
    EXPECT_EQ(cpuOf(*s).S, stack) << "the program's stack is left alone";
}

TEST(DebugInput, WaitsForALineAndReplaysItAsRead) {
    auto s = launched(testProgram("echo.obj"), false);
    EXPECT_EQ(settle(*s), SessionState::WaitingForLine);
    debugger::typeLine(*s, "hi there");
    debugger::setBreakpoints(*s, {breakAt(symbol(*s, "GOT"))});
    ASSERT_EQ(settle(*s), SessionState::Stopped);
    EXPECT_EQ(cpuOf(*s).PC, symbol(*s, "GOT"));
    const uint16_t x = cpuOf(*s).X;
    // Back to before the first character was read, and forward again: the same line is read.
    for (int k = 0; k < 400; ++k) {
        debugger::stepBack(*s);
        ASSERT_EQ(settle(*s), SessionState::Stopped);
    }
    runUntilStopped(*s, debugger::continueRun);
    EXPECT_EQ(cpuOf(*s).PC, symbol(*s, "GOT"));
    EXPECT_EQ(cpuOf(*s).X, x);
    debugger::continueRun(*s);
    EXPECT_EQ(settle(*s), SessionState::Ended);
    EXPECT_EQ(debugger::takeOutput(*s), "hi there\n");
}

TEST(DebugInput, LinesGivenAtLaunchComeFirst) {
    auto options = optionsFor(testProgram("echo.obj"));
    options.stopOnEntry = false;
    options.input = {"from the file"};
    std::string error;
    auto s = debugger::launch(options, error);
    ASSERT_NE(s, nullptr) << error;
    EXPECT_EQ(settle(*s), SessionState::Ended);
    EXPECT_EQ(debugger::takeOutput(*s), "from the file\n");
}

TEST(DebugLog, TheLogIsByteForByteTheConsolesOwn) {
    TemporaryFolder folder("debugger_log");
    for (const char* ext : {".obj", ".lst", ".lim"})
        std::filesystem::copy_file(runFile(std::string("sum") + ext), folder.file(std::string("sum") + ext));
    const std::string program = folder.file("sum.obj");
    {
        std::istringstream in("S " + program + "\nL " + folder.file("console") + "\ng START\nQ\n");
        std::ostringstream out;
        auto board = std::make_unique<Board>(Console{in, out});
        board->machine.monitorImage = runFile("kernrom.obj");
        runBoard(*board);
    }
    const std::string console = folder.read("console.log");
    EXPECT_GT(console.size(), 1000u);
    // Straight through; and with steps back and forth on the way, which write nothing twice.
    for (const bool backAndForth : {false, true}) {
        auto options = optionsFor(program);
        options.stopOnEntry = backAndForth;
        options.writeLog = true;
        options.logName = folder.file("debugged");
        std::string error;
        {
            auto s = debugger::launch(options, error);
            ASSERT_NE(s, nullptr) << error;
            if (backAndForth) {
                debugger::setBreakpoints(*s, {breakAt(symbol(*s, "NEXT"), "B == 9")});
                runUntilStopped(*s, debugger::continueRun);
                for (int k = 0; k < 20; ++k) runUntilStopped(*s, debugger::stepBack);
                for (int k = 0; k < 5; ++k) runUntilStopped(*s, debugger::stepIn);
                runUntilStopped(*s, debugger::reverseContinue);
                debugger::setBreakpoints(*s, {});
                debugger::continueRun(*s);
            }
            EXPECT_EQ(settle(*s), SessionState::Ended);
        }
        EXPECT_EQ(folder.read("debugged.log"), console) << (backAndForth ? "back and forth" : "straight");
    }
}

}  // namespace
}  // namespace ferrox::testing
