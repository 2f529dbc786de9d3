// The benchmark programs, one round each through the board's step: each must leave the answer that
// its description gives. The benchmark itself times them; here only the answers count.
#include <gtest/gtest.h>

#include "bench/bench_programs.h"

namespace ferrox::testing {
namespace {

// A round of the longest program is well under a million steps.
constexpr uint64_t kRoundLimit = 5'000'000;

class BenchProgramTest : public ::testing::TestWithParam<bench::Program> {};

TEST_P(BenchProgramTest, OneRoundLeavesTheAnswer) {
    const bench::Program& program = GetParam();
    auto rig = bench::boardWithProgram(FERROX_BENCH_FOLDER, program);
    ASSERT_NE(rig, nullptr) << program.name << ".obj is missing from " << FERROX_BENCH_FOLDER;
    ASSERT_TRUE(bench::runOneRound(rig->board, kRoundLimit)) << program.name << " did not complete a round";
    const bench::Answer expected = program.answer();
    const bench::Answer found = bench::answerOf(rig->board);
    EXPECT_EQ(found.result, expected.result) << program.name;
    EXPECT_EQ(found.result2, expected.result2) << program.name;
    EXPECT_EQ(rig->out.str(), "") << program.name << " met an unsupported code";
}

INSTANTIATE_TEST_SUITE_P(Programs, BenchProgramTest, ::testing::ValuesIn(bench::kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ferrox::testing
