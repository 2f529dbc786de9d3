// The description text of every operation: mnemonic, operand field and mode tag, as the execution
// log prints it. A Cpu keeps only the number of its last text; the texts themselves are built once.
#pragma once

#include <array>
#include <cstdint>

#include "core/instruction_table.h"

namespace ferrox {

constexpr int modeIndex(AddressMode m) { return int(m); }
constexpr int kModeCount = 7;

// Texts a row has in one mode: one per indexed form, else one.
constexpr int textCount(const Instruction& in, AddressMode mode) {
    if (!runs(in, opcodeIn(in, mode))) return 0;
    return mode == AddressMode::Indexed ? kIndexedTexts : 1;
}

// Number of the first text of each row and mode; 0 is the empty text of a Cpu that has run nothing.
constexpr auto kTextBase = [] {
    std::array<std::array<uint16_t, kModeCount>, kInstructionCount> base{};
    uint16_t next = 1;
    for (std::size_t r = 0; r < kInstructionCount; ++r) {
        for (AddressMode m : kAddressModes) {
            base[r][modeIndex(m)] = next;
            next = uint16_t(next + textCount(kInstructions[r], m));
        }
    }
    return base;
}();

constexpr int kDescriptionCount = [] {
    int n = 1;
    for (const Instruction& in : kInstructions)
        for (AddressMode m : kAddressModes) n += textCount(in, m);
    return n;
}();

// The text with that number, or "" for 0 and numbers that name none.
const char* descriptionText(uint16_t id);

}  // namespace ferrox
