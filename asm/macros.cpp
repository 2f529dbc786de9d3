#include "asm/macros.h"

#include <cstdio>

namespace ferrox::assembler {

namespace {

std::string substitute(std::string_view line, const std::vector<std::string>& arguments, int expansion) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (c != '\\' || next == '\0') {
            out += c;
            continue;
        }
        if (next >= '1' && next <= '9') {
            const std::size_t k = std::size_t(next - '1');
            if (k < arguments.size()) out += arguments[k];
        } else if (next == '0') {
            out += std::to_string(arguments.size());
        } else if (next == '@') {
            char unique[16];
            std::snprintf(unique, sizeof unique, "_%03d", expansion);
            out += unique;
        } else {
            out += c;
            continue;
        }
        ++i;
    }
    return out;
}

}  // namespace

std::vector<std::string> expandMacro(const Macro& macro, const std::vector<std::string>& arguments,
                                     int expansion) {
    std::vector<std::string> lines;
    lines.reserve(macro.body.size());
    for (const std::string& line : macro.body) lines.push_back(substitute(line, arguments, expansion));
    return lines;
}

}  // namespace ferrox::assembler
