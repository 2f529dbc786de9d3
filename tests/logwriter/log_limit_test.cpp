// The log's size limit: the file holds whole records up to the limit, the record that would pass it
// is dropped and the log is closed; records before the limit are kept across the writer's flushes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/instruction_cycle.h"
#include "logwriter/execution_log.h"
#include "tests/support/temporary_folder.h"

namespace ferrox {
namespace {

struct LogLimitFixture : ::testing::Test {
    Memory memory;
    Cpu cpu{memory};
    std::ostringstream console;
    testing::TemporaryFolder folder{"ferrox_log_limit"};
    std::filesystem::path path = folder.path / "prog.log";

    LogLimitFixture() {
        cpu.console = &console;
        memory.bytes[0x1000] = 0x12;  // nop
        memory.bytes[0x1001] = 0x20;  // bra 1000
        memory.bytes[0x1002] = 0xFD;
        cpu.PC = 0x1000;
    }

    // Logs one instruction; false when the limit stopped the log.
    bool logStep(ExecutionLog& log) {
        writeLogHeader(log, cpu.PC);
        const DecodedInstruction d = decodeInstruction(cpu);
        writeLogInstruction(log, d.code, operandLength(d.code), d.operand);
        dec_exec(cpu, d);
        return writeLogSnapshot(log, cpu, {});
    }
    std::string contents() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The text of the first `n` records of the loop, without a limit.
    std::string firstRecords(int n) {
        ExecutionLog log;
        EXPECT_TRUE(openLog(log, path.string()));
        cpu.PC = 0x1000;
        for (int i = 0; i < n; ++i) EXPECT_TRUE(logStep(log));
        EXPECT_TRUE(closeLog(log));
        cpu.PC = 0x1000;
        return contents();
    }
};

TEST_F(LogLimitFixture, WholeRecordsUpToTheLimit) {
    const int kRecords = 400;  // well past one flush of the writer's buffer
    const std::string expected = firstRecords(kRecords);
    ASSERT_GT(expected.size(), 2u * 65536u);
    struct Case {
        uint64_t limit;
        std::size_t size;  // of the log at the end
    };
    const Case kCases[] = {
        {expected.size(), expected.size()},      // exactly the records: all of them, the next one is dropped
        {expected.size() + 1, expected.size()},  // one byte more is no room for another record
        {expected.size() - 1, expected.rfind("\n>>>")},  // one byte less: the last record goes
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.limit);
        ExecutionLog log;
        ASSERT_TRUE(openLog(log, path.string(), c.limit));
        int written = 0;
        while (logStep(log)) ++written;
        EXPECT_FALSE(isOpen(log)) << "closed at the limit";
        EXPECT_EQ(log.name, path.string()) << "the name stays for the console line";
        EXPECT_TRUE(closeLog(log)) << "nothing was lost";
        EXPECT_EQ(contents(), expected.substr(0, c.size));
        cpu.PC = 0x1000;
    }
}

TEST_F(LogLimitFixture, RecordLargerThanTheLimitLeavesAnEmptyLog) {
    ExecutionLog log;
    ASSERT_TRUE(openLog(log, path.string(), 100));
    EXPECT_FALSE(logStep(log));
    EXPECT_FALSE(isOpen(log));
    EXPECT_EQ(contents(), "");
}

TEST_F(LogLimitFixture, ZeroIsNoLimitAndAReopenedLogStartsAgain) {
    const std::string one = firstRecords(1);
    ExecutionLog log;
    ASSERT_TRUE(openLog(log, path.string(), one.size()));
    EXPECT_TRUE(logStep(log));
    EXPECT_FALSE(logStep(log));
    cpu.PC = 0x1000;
    ASSERT_TRUE(openLog(log, path.string(), one.size()));
    EXPECT_TRUE(logStep(log)) << "the count starts again with the new file";
    closeLog(log);
    ASSERT_TRUE(openLog(log, path.string(), 0));
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(logStep(log));
    closeLog(log);
}

}  // namespace
}  // namespace ferrox
