#include "board/address_names.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/hex_text.h"

namespace ferrox {
namespace {

bool readsAsHex(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(uint8_t(c)); });
}

std::string folded(std::string_view name) {
    std::string text(name);
    for (char& c : text) c = char(std::tolower(uint8_t(c)));
    return text;
}

}  // namespace

bool takesAddress(std::string_view command) {
    constexpr std::array<std::string_view, 6> kCommands = {"b", "k", "u", "d", "m", "g"};
    return std::find(kCommands.begin(), kCommands.end(), command) != kCommands.end();
}

std::optional<std::string> addressForToken(const ProgramListing& program, std::string_view token,
                                           std::string& error) {
    if (program.symbols.empty() || token.empty() || readsAsHex(token)) return std::string(token);
    std::string_view name = token;
    int offset = 0;
    if (const std::size_t sign = token.find_last_of("+-"); sign != std::string_view::npos && sign > 0) {
        const std::string_view digits = token.substr(sign + 1);
        if (readsAsHex(digits)) {
            uint16_t n = 0;
            for (char c : digits) n = uint16_t(n << 4 | hex::digitValue(c));
            offset = token[sign] == '+' ? n : -int(n);
            name = token.substr(0, sign);
        }
    }
    if (const auto it = program.symbols.find(std::string(name)); it != program.symbols.end())
        return hex::text(uint16_t(it->second + offset), 4);
    error = "unknown symbol '" + std::string(name) + "'";
    const std::string key = folded(name);
    for (const auto& [known, value] : program.symbols)
        if (folded(known) == key) {
            error += " (did you mean '" + known + "'?)";
            break;
        }
    return std::nullopt;
}

}  // namespace ferrox
