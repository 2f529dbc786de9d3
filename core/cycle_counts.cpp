#include "core/cycle_counts.h"

#include "core/code_map.h"
#include "core/instruction_cycle.h"

namespace ferrox {

int stackedBytes(uint8_t registerList) {
    // PC, U or S, Y, X: two bytes each; DP, B, A, CC: one.
    static constexpr int kBytes[8] = {1, 1, 1, 1, 2, 2, 2, 2};
    int bytes = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (registerList & (1 << bit)) bytes += kBytes[bit];
    return bytes;
}

std::optional<CycleCount> cycleCount(uint32_t code) {
    if (!isAccepted(code)) return std::nullopt;
    const CodeParts parts = splitCode(code);
    const CodeEntry& entry = kCodeMap[parts.page][parts.opcode];
    if (entry.postbyte != PostbyteUse::None && !parts.withPostbyte) return std::nullopt;  // cut short
    const Instruction& in = kInstructions[entry.row];
    const uint8_t postbyte = uint8_t(code);
    CycleCount count{.base = cyclesIn(in, entry.mode), .longer = in.cycles.longer};
    if (count.longer)
        count.when = in.semantics.flow == Flow::ReturnFromInterrupt ? LongerCase::EntireState
                                                                    : LongerCase::BranchTaken;
    if (entry.postbyte == PostbyteUse::Indexed) count.indexed = indexedCycles(kPostbyteForms[postbyte].form);
    if (entry.postbyte == PostbyteUse::RegisterList)
        count.stacked = stackedBytes(postbyte) * kCyclesPerStackedByte;
    return count;
}

std::optional<CycleCount> cycleCountOf(const uint8_t* bytes, std::size_t size) {
    std::size_t next = 0;
    auto take = [&](uint32_t code) { return next < size ? code << 8 | bytes[next++] : code; };
    uint32_t code = take(0);
    if (size > 0 && isPagePrefix(code)) code = take(code);
    if (hasPostbyte(code)) code = take(code);
    return cycleCount(code);
}

std::optional<int> cyclesOf(uint32_t code, bool longer) {
    const std::optional<CycleCount> count = cycleCount(code);
    if (!count) return std::nullopt;
    const int base = longer && count->longer ? count->longer : count->base;
    return base + count->indexed + count->stacked;
}

}  // namespace ferrox
