// Stepping backwards: every benchmark program stepped forward, then back one instruction at a time,
// then forward again, must pass through exactly the same states; reverse continue stops at the hit
// before; the history keeps to its bound.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "bench/bench_programs.h"
#include "tests/debugger/engine_fixture.h"

namespace ferrox::testing {
namespace {

using debugger::SessionState;
using debugger::StopReason;

struct State {
    std::array<uint16_t, 16> registers{};
    uint64_t memoryHash = 0;
    bool operator==(const State&) const = default;
};

State stateOf(const debugger::DebugSession& s) {
    const Cpu& c = cpuOf(s);
    State st;
    st.registers = {c.A, c.B, c.DP, c.X, c.Y, c.U, c.S, c.PC, packCC(c), c.EA};
    uint64_t h = 1469598103934665603ull;
    for (uint8_t byte : debugger::board(s).machine.memory.bytes) h = (h ^ byte) * 1099511628211ull;
    st.memoryHash = h;
    return st;
}

void stepOnce(debugger::DebugSession& s, void (*how)(debugger::DebugSession&)) {
    how(s);
    ASSERT_EQ(settle(s), SessionState::Stopped);
}

class HistoryOnBenchPrograms : public ::testing::TestWithParam<bench::Program> {};

TEST_P(HistoryOnBenchPrograms, BackAndForthPassThroughTheSameStates) {
    auto options = optionsFor(benchFile(std::string(GetParam().name) + ".obj"));
    options.history.snapshotInterval = 97;  // replays start from many snapshots, and between them
    std::string error;
    auto s = debugger::launch(options, error);
    ASSERT_NE(s, nullptr) << error;
    // Somewhere inside the work first, past the set-up.
    debugger::setBreakpoints(*s, {});
    for (int k = 0; k < 3000; ++k) stepOnce(*s, debugger::stepIn);
    constexpr int kSteps = 400;
    std::vector<State> forward{stateOf(*s)};
    for (int k = 0; k < kSteps; ++k) {
        stepOnce(*s, debugger::stepIn);
        forward.push_back(stateOf(*s));
    }
    for (int k = kSteps - 1; k >= 0; --k) {
        stepOnce(*s, debugger::stepBack);
        ASSERT_EQ(stateOf(*s), forward[std::size_t(k)]) << "back to step " << k;
    }
    for (int k = 1; k <= kSteps; ++k) {
        stepOnce(*s, debugger::stepIn);
        ASSERT_EQ(stateOf(*s), forward[std::size_t(k)]) << "forward again to step " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, HistoryOnBenchPrograms, ::testing::ValuesIn(bench::kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(History, ReverseContinueStopsAtTheHitBefore) {
    auto options = optionsFor(runFile("sum.obj"));
    options.history.snapshotInterval = 10;
    std::string error;
    auto s = debugger::launch(options, error);
    ASSERT_NE(s, nullptr) << error;
    const uint16_t next = symbol(*s, "NEXT");
    debugger::setBreakpoints(*s, {breakAt(next)});
    for (int hit = 0; hit < 5; ++hit) stepOnce(*s, debugger::continueRun);
    ASSERT_EQ(cpuOf(*s).B, 12);
    const uint64_t at = debugger::instructionsRun(*s);
    stepOnce(*s, debugger::reverseContinue);
    EXPECT_EQ(debugger::lastStop(*s).reason, StopReason::Breakpoint);
    EXPECT_EQ(cpuOf(*s).PC, next);
    EXPECT_EQ(cpuOf(*s).B, 13);
    EXPECT_LT(debugger::instructionsRun(*s), at);
    // Forward again from there: the same hit as before, and nothing printed twice.
    stepOnce(*s, debugger::continueRun);
    EXPECT_EQ(cpuOf(*s).B, 12);
    EXPECT_EQ(debugger::instructionsRun(*s), at);
    // Back past the first hit: the beginning of the history.
    for (int k = 0; k < 5; ++k) stepOnce(*s, debugger::reverseContinue);
    EXPECT_EQ(debugger::instructionsRun(*s), debugger::oldestReachable(*s));
    EXPECT_EQ(cpuOf(*s).PC, symbol(*s, "START"));
}

TEST(History, OutputShownOnceWhenReplayedAndRerun) {
    std::string error;
    auto s = debugger::launch(optionsFor(runFile("sum.obj")), error);
    ASSERT_NE(s, nullptr) << error;
    debugger::continueRun(*s);
    debugger::setBreakpoints(*s, {});
    // To just after the print, back before it, then forward over it again.
    uint16_t jsr = 0;
    for (uint16_t a = symbol(*s, "NEXT"); a < symbol(*s, "TABLE"); ++a)
        if (read8(cpuOf(*s), a) == 0xBD) jsr = a;
    debugger::runTo(*s, jsr);
    ASSERT_EQ(settle(*s), SessionState::Stopped);
    EXPECT_EQ(debugger::takeOutput(*s), "087f");
    for (int k = 0; k < 30; ++k) stepOnce(*s, debugger::stepBack);
    EXPECT_EQ(debugger::takeOutput(*s), "");
    debugger::runTo(*s, jsr);
    ASSERT_EQ(settle(*s), SessionState::Stopped);
    EXPECT_EQ(debugger::takeOutput(*s), "");
    debugger::continueRun(*s);
    EXPECT_EQ(settle(*s), SessionState::Ended);
    EXPECT_EQ(debugger::takeOutput(*s), "\n");  // PUTNL's, shown for the first time
}

TEST(History, KeepsToItsBoundDroppingTheOldest) {
    auto options = optionsFor(benchFile("sieve.obj"));
    options.history.snapshotInterval = 1000;
    options.history.maxBytes = 2u << 20;
    std::string error;
    auto s = debugger::launch(options, error);
    ASSERT_NE(s, nullptr) << error;
    debugger::continueRun(*s);
    debugger::resume(*s, 200'000);  // sieve runs forever, in rounds
    EXPECT_LE(debugger::historyBytes(*s), options.history.maxBytes);
    EXPECT_GT(debugger::historyBytes(*s), options.history.maxBytes / 2);
    EXPECT_GT(debugger::oldestReachable(*s), 0u);
    debugger::pause(*s);
    const uint64_t now = debugger::instructionsRun(*s);
    stepOnce(*s, debugger::stepBack);
    EXPECT_EQ(debugger::instructionsRun(*s), now - 1);
}

TEST(History, AChangeInThePastDropsTheFutureItNoLongerHas) {
    std::string error;
    auto s = debugger::launch(optionsFor(runFile("sum.obj")), error);
    ASSERT_NE(s, nullptr) << error;
    debugger::setBreakpoints(*s, {breakAt(symbol(*s, "NEXT"))});
    stepOnce(*s, debugger::continueRun);
    for (int k = 0; k < 3; ++k) stepOnce(*s, debugger::stepIn);
    stepOnce(*s, debugger::stepBack);
    ASSERT_TRUE(debugger::setRegister(*s, "b", 1));  // the last entry now
    debugger::setBreakpoints(*s, {});
    debugger::continueRun(*s);
    ASSERT_EQ(settle(*s), SessionState::Ended);
    // A total of the first entry alone: $10, printed as the program goes on from the change.
    EXPECT_EQ(debugger::takeOutput(*s), "0010\n");
}

}  // namespace
}  // namespace ferrox::testing
