// Hexadecimal text as ferrox writes it everywhere: lowercase, either a fixed number of digits (as
// "%0*x") or as few as the value needs (as "%x"). The appends add to the caller's buffer and allocate
// nothing of their own, so the log writer's records use them on its hot path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ferrox::hex {

inline constexpr char kDigits[] = "0123456789abcdef";
inline constexpr int kMaxDigits = 8;

// The digits "%x" writes for `v`: no leading zeros, one for zero.
constexpr int digitsOf(uint32_t v) {
    int digits = 1;
    while (digits < kMaxDigits && (v >> (4 * digits)) != 0) ++digits;
    return digits;
}

// The low `digits` digits of `v` (at most kMaxDigits) into to[0, digits), the most significant first.
constexpr void put(char* to, uint32_t v, int digits) {
    for (int i = digits - 1; i >= 0; --i, v >>= 4) to[i] = kDigits[v & 0xF];
}

// Appends to a std::string or std::vector<char>, or anything else with insert(end, first, last).
template <typename Buffer>
inline void append(Buffer& buffer, uint32_t v, int digits) {
    char text[kMaxDigits];
    put(text, v, digits);
    buffer.insert(buffer.end(), text, text + digits);
}

template <typename Buffer>
inline void appendShortest(Buffer& buffer, uint32_t v) {
    append(buffer, v, digitsOf(v));
}

inline std::string text(uint32_t v, int digits) {
    std::string s(std::size_t(digits), '0');
    put(s.data(), v, digits);
    return s;
}

// The value of one hexadecimal digit, either case; -1 for any other character.
constexpr int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// `text` read as a hexadecimal number, every character a digit of either case; nothing when it is
// empty, has another character or more than kMaxDigits digits.
constexpr std::optional<uint32_t> value(std::string_view text) {
    if (text.empty() || text.size() > std::size_t(kMaxDigits)) return std::nullopt;
    uint32_t v = 0;
    for (char c : text) {
        const int digit = digitValue(c);
        if (digit < 0) return std::nullopt;
        v = v << 4 | uint32_t(digit);
    }
    return v;
}

}  // namespace ferrox::hex
