// MACRO ... ENDM definitions and their expansion: \1 to \9 are the call's arguments (empty when the
// call has fewer), \0 their number, and \@ a number unique to each expansion (for labels).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ferrox::assembler {

struct Macro {
    std::string name;
    std::vector<std::string> body;
    std::string file;
    int line = 0;
};

// Names are case-insensitive, like mnemonics: the key is the lowercase name.
using MacroTable = std::map<std::string, Macro, std::less<>>;

std::vector<std::string> expandMacro(const Macro& macro, const std::vector<std::string>& arguments,
                                     int expansion);

}  // namespace ferrox::assembler
