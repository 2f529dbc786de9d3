// The cycles of each record of a log written by the real log writer: what the count depends on beyond
// the code is read from the record, a long conditional branch's PC after it and RTI's pulled E.
#include "tracetool/record_cycles.h"

#include <optional>
#include <vector>

#include "log_fixture.h"
#include "tracetool/log_reader.h"

namespace ferrox::trace {
namespace {

using testing::LogFixture;

//   1000 LBEQ $1005   Z clear: not taken                5
//   1004 ORCC #$04    Z set                             3
//   1006 LBEQ $100b   taken                             6
//   100b RTI          pulls CC 00: E clear              6
//   100c RTI          pulls CC 80: E set, entire state  15
//   100d (01)         a code the processor refuses      none
//   100e PSHS A,B,X   5 and four bytes                  9
//   1010 LDA [$2000]  4 and extended indirect's 5       9
const std::vector<uint8_t> kProgram = {0x10, 0x27, 0x00, 0x01, 0x1A, 0x04, 0x10, 0x27, 0x00, 0x01,
                                       0x12, 0x3B, 0x3B, 0x01, 0x34, 0x16, 0xA6, 0x9F, 0x20, 0x00};
const std::vector<std::optional<int>> kCycles = {5, 3, 6, 6, 15, std::nullopt, 9, 9};

TEST_F(LogFixture, CyclesOfEachRecordFromItsCodeItsPcAndItsCc) {
    const std::string text = writtenLog(kProgram, int(kCycles.size()), {}, [](Cpu& cpu) {
        cpu.S = 0x0F00;
        const std::vector<uint8_t> stack = {0x00, 0x10, 0x0C,                     // CC, PC: the first RTI
                                            0x80, 0x11, 0x22, 0x00, 0x00, 0x00,   // CC A B DP X..
                                            0x00, 0x00, 0x00, 0x00, 0x10, 0x0D};  // ..X Y U PC
        for (std::size_t i = 0; i < stack.size(); ++i) cpu.memory.bytes[0x0F00 + i] = stack[i];
        unpackCC(cpu, 0x00);
    });
    LogReader reader;
    openLogText(reader, text);
    LogRecord record;
    std::vector<std::optional<int>> cycles;
    std::vector<uint16_t> addresses;
    while (readRecord(reader, record) == ReadResult::Record) {
        cycles.push_back(recordCycles(record));
        addresses.push_back(record.address);
    }
    EXPECT_EQ(addresses,
              (std::vector<uint16_t>{0x1000, 0x1004, 0x1006, 0x100b, 0x100c, 0x100d, 0x100e, 0x1010}));
    EXPECT_EQ(cycles, kCycles) << text;
}

TEST(RecordCode, TheCodeAndItsBytesFromTheInstructionLine) {
    struct Case {
        const char* code;
        uint32_t number;
        int codeLength, operandLength;
    };
    const Case kCases[] = {
        {"0|05", 0x00, 1, 1},
        {"12", 0x12, 1, 0},
        {"8e|1029", 0x8E, 1, 2},
        {"a684", 0xA684, 2, 0},
        {"3400", 0x3400, 2, 0},
        {"103f", 0x103F, 2, 0},
        {"10a39f|1234", 0x10A39F, 3, 2},
    };
    for (const Case& c : kCases) {
        LogRecord r;
        r.code = c.code;
        const RecordCode parsed = recordCode(r);
        EXPECT_EQ(parsed.code, c.number) << c.code;
        EXPECT_EQ(parsed.codeLength, c.codeLength) << c.code;
        EXPECT_EQ(parsed.operandLength, c.operandLength) << c.code;
    }
}

}  // namespace
}  // namespace ferrox::trace
