// Logs written by the real log writer, for the reader and the three commands to read: a processor
// runs a few instructions from memory, and every step is written as the run loop writes it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/instruction_cycle.h"
#include "logwriter/execution_log.h"
#include "tests/support/temporary_folder.h"

namespace ferrox::trace::testing {

// A short program at 0x1000: a loop that counts B down from 3, storing A at 0x2000 on the way.
//   1000 LDX #$2000  1003 LDA #$41  1005 LDB #$03  1007 STA ,X  1009 INCA  100a DECB  100b BNE $1007
//   100d LDS #$0ff8  1011 PSHS A  1013 NOP
inline const std::vector<uint8_t> kLoopProgram = {0x8E, 0x20, 0x00, 0x86, 0x41, 0xC6, 0x03, 0xA7, 0x84, 0x4C,
                                                  0x5A, 0x26, 0xFA, 0x10, 0xCE, 0x0F, 0xF8, 0x34, 0x02, 0x12};
constexpr int kLoopSteps = 18;  // through the NOP

struct LogFixture : ::testing::Test {
    ferrox::testing::TemporaryFolder temporary{"ferrox_trace"};
    std::filesystem::path folder = temporary.path;

    std::string path(const std::string& name) const { return temporary.file(name); }
    void writeFile(const std::string& name, const std::string& text) const { temporary.write(name, text); }
    std::string readFile(const std::string& name) const { return temporary.read(name); }

    // The log text of `steps` steps of `program` at 0x1000, with the watch list given; `prepare` may
    // change memory or registers first. Every step is logged.
    template <typename Prepare>
    std::string writtenLog(const std::vector<uint8_t>& program, int steps, const std::vector<uint16_t>& watch,
                           Prepare prepare) const {
        Memory memory;
        Cpu cpu{memory};
        std::ostringstream console;
        cpu.console = &console;
        for (std::size_t i = 0; i < program.size(); ++i) memory.bytes[0x1000 + i] = program[i];
        cpu.PC = 0x1000;
        cpu.S = 0x1000;
        prepare(cpu);
        const std::string name = path("written.log");
        ExecutionLog log;
        EXPECT_TRUE(openLog(log, name));
        for (int n = 0; n < steps; ++n) {
            writeLogHeader(log, cpu.PC);
            const DecodedInstruction d = decodeInstruction(cpu);
            writeLogInstruction(log, d.code, operandLength(d.code), d.operand);
            dec_exec(cpu, d);
            writeLogSnapshot(log, cpu, watch);
        }
        closeLog(log);
        return readFile("written.log");
    }
    std::string writtenLog(const std::vector<uint8_t>& program, int steps,
                           const std::vector<uint16_t>& watch = {}) const {
        return writtenLog(program, steps, watch, [](Cpu&) {});
    }
    std::string loopLog(const std::vector<uint16_t>& watch = {0x2000}) const {
        return writtenLog(kLoopProgram, kLoopSteps, watch);
    }
};

// The text with the first `from` replaced by `to`, after the n-th record header (1-based).
inline std::string replacedInRecord(std::string text, int record, const std::string& from,
                                    const std::string& to) {
    std::size_t at = 0;
    for (int n = 0; n < record; ++n) at = text.find(">>>", at) + 3;
    at = text.find(from, at);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The text of the first `count` records.
inline std::string firstRecords(const std::string& text, int count) {
    std::size_t at = 0;
    for (int n = 0; n <= count; ++n) {
        at = text.find("\n>>>", n == 0 ? 0 : at + 1);
        if (at == std::string::npos) return text;
    }
    return text.substr(0, at);
}

}  // namespace ferrox::trace::testing
