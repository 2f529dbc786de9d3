// How many cycles one instruction takes, from the data sheet's counts in the instruction table. The
// processor runs untimed; the assembler's listing and the trace tools count with these functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace ferrox {

// What the longer count of a code depends on.
enum class LongerCase : uint8_t {
    None,
    BranchTaken,  // a long conditional branch
    EntireState,  // RTI: E set in the condition codes it pulls
};

// One code's count in the data sheet's parts.
struct CycleCount {
    int base = 0;     // the code's count in its mode
    int indexed = 0;  // an indexed code: its postbyte form's additional cycles
    int stacked = 0;  // a push or pull: the bytes its list moves, one cycle each
    // 0, or the count in place of `base` in the longer case: a long conditional branch taken, RTI
    // finding E set in the condition codes it pulls (it then pulls the entire state).
    int longer = 0;
    LongerCase when = LongerCase::None;
};

// The count of a composed code (page prefix, opcode, postbyte: 10a39f, 3416); none for a code the
// processor refuses.
std::optional<CycleCount> cycleCount(uint32_t code);

// The count of the instruction whose bytes start at `bytes`, composed as the decoder composes its code.
std::optional<CycleCount> cycleCountOf(const uint8_t* bytes, std::size_t size);

// The cycles an executed instruction took; `longer` says the longer case happened (see CycleCount).
std::optional<int> cyclesOf(uint32_t code, bool longer);

// Bytes a push or pull moves for a register list postbyte.
int stackedBytes(uint8_t registerList);

}  // namespace ferrox
