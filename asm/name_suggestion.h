// "Did you mean ...?": the one known name a misspelt name most likely stands for, for the messages about
// unknown mnemonics, undefined symbols and the monitor's services.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ferrox::assembler {

// The candidate closest to `written`, ignoring case: one that differs only in case first, else one a
// typing slip away (two letters swapped, one letter wrong, missing or extra; two such slips in a name
// of five letters or more). nullopt when none is that close, or when two are equally close: a guess
// between them would mislead. Names of fewer than three letters get only the case match.
std::optional<std::string> closestName(std::string_view written, const std::vector<std::string>& candidates);

}  // namespace ferrox::assembler
