#include "tracetool/record_cycles.h"

#include "core/cycle_counts.h"
#include "core/hex_text.h"

namespace ferrox::trace {

constexpr uint8_t kEntireFlag = 0x80;  // E, as Registers packs the flags

RecordCode recordCode(const LogRecord& record) {
    RecordCode parsed;
    std::size_t at = 0;
    for (; at < record.code.size() && record.code[at] != loglayout::kOperandMark; ++at)
        parsed.code = parsed.code << 4 | uint32_t(hex::digitValue(record.code[at]));
    parsed.codeLength = parsed.code > 0xFFFF ? 3 : parsed.code > 0xFF ? 2 : 1;
    parsed.operandLength = at < record.code.size() ? int(record.code.size() - at - 1) / 2 : 0;
    return parsed;
}

std::optional<int> recordCycles(const LogRecord& record) {
    const RecordCode parsed = recordCode(record);
    const std::optional<CycleCount> count = cycleCount(parsed.code);
    if (!count) return std::nullopt;
    bool longer = false;
    switch (count->when) {
        case LongerCase::BranchTaken:
            longer =
                record.registers.PC != uint16_t(record.address + parsed.codeLength + parsed.operandLength);
            break;
        case LongerCase::EntireState: longer = (record.registers.CC & kEntireFlag) != 0; break;
        case LongerCase::None: break;
    }
    return cyclesOf(parsed.code, longer);
}

}  // namespace ferrox::trace
