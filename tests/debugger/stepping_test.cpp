// Launch, breakpoints and steps on the examples: where the program stands after each, and what it
// printed.
#include <gtest/gtest.h>

#include "tests/debugger/engine_fixture.h"

namespace ferrox::testing {
namespace {

using debugger::SessionState;
using debugger::StopReason;

TEST(DebugLaunch, StopsOnTheFirstInstructionWithNothingPrinted) {
    std::string error;
    auto s = debugger::launch(optionsFor(runFile("sum.obj")), error);
    ASSERT_NE(s, nullptr) << error;
    EXPECT_EQ(debugger::state(*s), SessionState::Stopped);
    EXPECT_EQ(debugger::lastStop(*s).reason, StopReason::Entry);
    EXPECT_EQ(cpuOf(*s).PC, symbol(*s, "START"));
    EXPECT_EQ(debugger::takeOutput(*s), "");
}

TEST(DebugLaunch, SaysWhyAProgramCannotStart) {
    struct Case {
        std::string object, start, expected;
    };
    const Case cases[] = {
        {runFile("missing.obj"), "", "missing.obj"},
        {runFile("sum.obj"), "NOWHERE", "NOWHERE"},
    };
    for (const Case& c : cases) {
        auto options = optionsFor(c.object);
        options.start = c.start;
        std::string error;
        EXPECT_EQ(debugger::launch(options, error), nullptr) << c.object;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(DebugRun, ContinuesToTheEndWithTheProgramsOutput) {
    std::string error;
    auto s = debugger::launch(optionsFor(runFile("sum.obj")), error);
    ASSERT_NE(s, nullptr) << error;
    debugger::continueRun(*s);
    EXPECT_EQ(settle(*s), SessionState::Ended);
    EXPECT_EQ(debugger::exitStatus(*s), 0);
    EXPECT_NE(debugger::takeOutput(*s).find("087f"), std::string::npos);
}

TEST(DebugRun, StopsAtABreakpointEachTimeAndLeavesMemoryAlone) {
    std::string error;
    auto s = debugger::launch(optionsFor(runFile("sum.obj")), error);
    ASSERT_NE(s, nullptr) << error;
    const uint16_t next = symbol(*s, "NEXT");
    const uint8_t codeThere = read8(cpuOf(*s), next);
    const auto placed = debugger::setBreakpoints(*s, {breakAt(next)});
    ASSERT_TRUE(placed.at(0).placed);
    for (int entry = 0; entry < 16; ++entry) {
        debugger::continueRun(*s);
        ASSERT_EQ(settle(*s), SessionState::Stopped) << entry;
        EXPECT_EQ(debugger::lastStop(*s).reason, StopReason::Breakpoint);
        EXPECT_EQ(cpuOf(*s).PC, next);
        EXPECT_EQ(cpuOf(*s).B, 16 - entry);
        EXPECT_EQ(read8(cpuOf(*s), next), codeThere);
    }
    debugger::continueRun(*s);
    EXPECT_EQ(settle(*s), SessionState::Ended);
}

TEST(DebugRun, ConditionHitCountAndLogPoint) {
    std::string error;
    auto s = debugger::launch(optionsFor(runFile("sum.obj")), error);
    ASSERT_NE(s, nullptr) << error;
    const uint16_t next = symbol(*s, "NEXT");
    // B counts down from 16: the condition holds for B = 4, 3, 2, 1; the second time is B = 3.
    debugger::setBreakpoints(
        *s, {breakAt(next, "B <= 4 && byte(X) != 0", 2), breakAt(symbol(*s, "START"), "", 0, "never"),
             breakAt(next, "b == $10", 0, "first X={X}")});
    debugger::continueRun(*s);
    ASSERT_EQ(settle(*s), SessionState::Stopped);
    EXPECT_EQ(cpuOf(*s).B, 3);
    EXPECT_EQ(debugger::takeLogMessages(*s), "first X=$" + hex::text(symbol(*s, "TABLE"), 4) + "\n");
}

TEST(DebugRun, BreakpointInsideAnInstructionMovesToTheNext) {
    std::string error;
    auto s = debugger::launch(optionsFor(runFile("sum.obj")), error);
    ASSERT_NE(s, nullptr) << error;
    const uint16_t start = symbol(*s, "START");  // LDX #TABLE: three bytes
    const auto placed = debugger::setBreakpoints(*s, {breakAt(uint16_t(start + 1))});
    ASSERT_TRUE(placed.at(0).placed);
    EXPECT_EQ(placed[0].address, start + 3);
    EXPECT_NE(placed[0].note.find("goes to " + hex::text(start + 3, 4)), std::string::npos) << placed[0].note;
    EXPECT_TRUE(debugger::startsInstruction(*s, start));
    EXPECT_FALSE(debugger::startsInstruction(*s, symbol(*s, "TABLE")));
}

TEST(DebugStep, InOverOutAndRunTo) {
    std::string error;
    auto s = debugger::launch(optionsFor(runFile("sum.obj")), error);
    ASSERT_NE(s, nullptr) << error;
    const uint16_t start = symbol(*s, "START");
    debugger::stepIn(*s);
    EXPECT_EQ(settle(*s), SessionState::Stopped);
    EXPECT_EQ(cpuOf(*s).PC, start + 3);
    EXPECT_EQ(cpuOf(*s).X, symbol(*s, "TABLE"));

    // Run to the JSR PUTHEX4 (after LDD TOTAL), then step over it: the total is printed.
    const uint16_t bne = symbol(*s, "NEXT") + 17;  // LDA ,X+ ... DECB, BNE NEXT
    (void)bne;
    uint16_t jsr = 0;
    for (uint16_t a = symbol(*s, "NEXT"); a < symbol(*s, "TABLE"); ++a)
        if (read8(cpuOf(*s), a) == 0xBD) jsr = a;  // the last JSR is PUTNL's; the one before is PUTHEX4's
    ASSERT_NE(jsr, 0);
    const uint16_t putHex = jsr - 3;
    debugger::runTo(*s, putHex);
    ASSERT_EQ(settle(*s), SessionState::Stopped);
    EXPECT_EQ(debugger::lastStop(*s).reason, StopReason::Goto);
    EXPECT_EQ(cpuOf(*s).PC, putHex);
    EXPECT_EQ(cpuOf(*s).A << 8 | cpuOf(*s).B, 0x087F);
    debugger::takeOutput(*s);
    debugger::stepOver(*s);
    ASSERT_EQ(settle(*s), SessionState::Stopped);
    EXPECT_EQ(cpuOf(*s).PC, jsr);
    EXPECT_EQ(debugger::takeOutput(*s), "087f");

    // Into PUTNL, then out of it again.
    debugger::stepIn(*s);
    ASSERT_EQ(settle(*s), SessionState::Stopped);
    EXPECT_EQ(debugger::callStack(*s).size(), 2u);
    debugger::stepOut(*s);
    ASSERT_EQ(settle(*s), SessionState::Stopped);
    EXPECT_EQ(cpuOf(*s).PC, jsr + 3);
    EXPECT_EQ(debugger::callStack(*s).size(), 1u);
}

}  // namespace
}  // namespace ferrox::testing
