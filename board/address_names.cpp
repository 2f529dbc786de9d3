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

// $1000 and 0x1000, as assemblers and C write numbers: the digits alone, as the monitor reads them.
std::optional<std::string_view> prefixedNumber(std::string_view token) {
    for (std::string_view prefix : {"$", "0x", "0X"})
        if (token.starts_with(prefix) && readsAsHex(token.substr(prefix.size())))
            return token.substr(prefix.size());
    return std::nullopt;
}

}  // namespace

bool takesAddress(std::string_view command) {
    constexpr std::array<std::string_view, 6> kCommands = {"b", "k", "u", "d", "m", "g"};
    return std::find(kCommands.begin(), kCommands.end(), command) != kCommands.end();
}

std::optional<std::string> addressForToken(const ProgramListing& program, std::string_view token,
                                           std::string& error, std::string* note) {
    if (const auto digits = prefixedNumber(token)) return std::string(*digits);
    if (program.symbols.empty() || token.empty()) return std::string(token);
    if (readsAsHex(token)) {
        // The board has always read such a token as a number; a label spelt the same is named, so that
        // `b ADD` does not silently break at 0add.
        if (const auto it = program.symbols.find(std::string(token)); it != program.symbols.end() && note)
            *note = "note: " + std::string(token) + " is read as the number " + std::string(token) +
                    "; for the label " + std::string(token) + " (" + hex::text(it->second, 4) + ") write " +
                    std::string(token) + "+0";
        return std::string(token);
    }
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
