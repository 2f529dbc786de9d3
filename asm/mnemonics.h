// Instruction mnemonics: every spelling of every row of core's instruction table, and the few aliases
// the table cannot express (LSLA/LSLB, the 6800 spellings, CLC/SEC/... as ANDCC/ORCC).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/instruction_table.h"

namespace ferrox::assembler {

struct Mnemonic {
    const Instruction* instruction = nullptr;
    // An alias that stands for one instruction with a fixed operand ("inx" is "leax 1,x") takes no
    // operand of its own; empty for every other mnemonic.
    std::string_view fixedOperand;
};

// Any case; nullopt when it names no instruction.
std::optional<Mnemonic> findMnemonic(std::string_view spelling);

// Every spelling findMnemonic knows, lowercase, in alphabetical order.
const std::vector<std::string>& mnemonicSpellings();

}  // namespace ferrox::assembler
