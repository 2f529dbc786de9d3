// The threaded run: runs of instructions that end when the count is used up or in front of a marked
// address, and codes it hands to the two passes in the middle of a run.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "tests/core/cpu_fixture.h"
#include "threadedrun/threaded_run.h"

namespace ferrox::testing {
namespace {

// A loop of three instructions: 1000 LDA #$05 / 1002 DECA / 1003 BNE 1002 / 1005 NOP.
class RunUntilStopTest : public CpuFixture {
  protected:
    std::unique_ptr<StopMap> stops = std::make_unique<StopMap>();
    void SetUp() override { program(0x1000, {0x86, 0x05, 0x4A, 0x26, 0xFD, 0x12, 0x12}); }
};

TEST_F(RunUntilStopTest, RunsExactlyTheLimit) {
    struct Case {
        uint64_t limit;
        uint16_t pc;
        uint8_t a;
    };
    // After LDA, each pass of the loop is two instructions; the tenth and eleventh leave the loop.
    constexpr Case kCases[] = {{0, 0x1000, 0x00}, {1, 0x1002, 0x05},  {2, 0x1003, 0x04},
                               {3, 0x1002, 0x04}, {11, 0x1005, 0x00}, {12, 0x1006, 0x00}};
    for (const Case& c : kCases) {
        program(0x1000, {0x86, 0x05});
        cpu.A = 0;
        EXPECT_EQ(runUntilStop(cpu, c.limit, *stops), c.limit) << "limit " << c.limit;
        EXPECT_EQ(cpu.PC, c.pc) << "limit " << c.limit;
        EXPECT_EQ(cpu.A, c.a) << "limit " << c.limit;
    }
}

TEST_F(RunUntilStopTest, StopsInFrontOfAMarkedAddress) {
    (*stops)[0x1003] = 1;
    EXPECT_EQ(runUntilStop(cpu, 100, *stops), 2u);
    EXPECT_EQ(cpu.PC, 0x1003);
    EXPECT_EQ(cpu.A, 0x04);
    EXPECT_EQ(description(), "deca  (Inherent)");
    // Standing on the mark, it runs nothing: the caller takes that instruction itself.
    EXPECT_EQ(runUntilStop(cpu, 100, *stops), 0u);
    EXPECT_EQ(cpu.PC, 0x1003);
    step();  // BNE, back to DECA, which runs before the mark stops the run again
    EXPECT_EQ(runUntilStop(cpu, 100, *stops), 1u);
    EXPECT_EQ(cpu.PC, 0x1003);
    EXPECT_EQ(cpu.A, 0x03);
}

TEST_F(RunUntilStopTest, LongRunsCountEveryInstruction) {
    program(0x1000, {0x20, 0xFE});         // bra *: the count alone ends the run
    constexpr uint64_t kLong = 1'000'003;  // longer than one part of the run, and not a multiple of one
    EXPECT_EQ(runUntilStop(cpu, kLong, *stops), kLong);
    EXPECT_EQ(cpu.PC, 0x1000);
    (*stops)[0x1000] = 1;
    EXPECT_EQ(runUntilStop(cpu, kLong, *stops), 0u);
}

TEST_F(RunUntilStopTest, UnsupportedCodeInARunReportsAndGoesOn) {
    program(0x1000, {0x86, 0x01, 0x01, 0x10, 0x10, 0x12});
    EXPECT_EQ(runUntilStop(cpu, 4, *stops), 4u);
    EXPECT_EQ(cpu.PC, 0x1006);
    EXPECT_EQ(description(), "nop  (Inherent)");
    EXPECT_EQ(console.str(), "ERROR in dec_exec : 1003 00000001\nERROR in dec_exec : 1005 00001010\n");
}

}  // namespace
}  // namespace ferrox::testing
