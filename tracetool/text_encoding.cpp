/*
 * Checks UTF-8 and writes text in two forms: jsonString quotes and escapes it for JSON, and
 * wellFormedUtf8 repairs it. Both walk the input one sequence at a time with utf8Length, and a
 * byte that starts no well-formed sequence becomes U+FFFD before the walk moves on one byte.
 */
#include "tracetool/text_encoding.h"

#include "core/hex_text.h"

namespace ferrox::trace {

std::size_t utf8Length(std::string_view s) {
    // Past the end this reads 0, which fails every continuation range, so a sequence cut short
    // returns 0.
    const auto byte = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    const unsigned lead = byte(0);
    const auto follows = [&](std::size_t i, unsigned low, unsigned high) {
        return byte(i) >= low && byte(i) <= high;
    };
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only encode ASCII overlong.
    if (lead >= 0xC2 && lead <= 0xDF) return follows(1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // An E0 lead needs A0 or more to rule out overlong forms, and ED stops at 9F to rule out
        // surrogates.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        return follows(1, low, high) && follows(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // An F0 lead needs 90 or more, and F4 stops at 8F so nothing goes past U+10FFFF.
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        return follows(1, low, high) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

std::string jsonString(std::string_view s) {
    std::string out = "\"";
    while (!s.empty()) {
        const char c = s[0];
        const unsigned char u = static_cast<unsigned char>(c);
        const std::size_t length = utf8Length(s);
        // For E2 82 at the end, E2 fails, and then 82 fails alone: two escapes.
        if (length == 0) {
            out += "\\ufffd";
            s.remove_prefix(1);
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || c == '<' || c == '>' || c == '&' || u == 0x7F) {
            out += "\\u" + hex::text(u, 4);
        } else {
            out.append(s.substr(0, length));
        }
        s.remove_prefix(length);
    }
    return out + "\"";
}

std::string wellFormedUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    while (!s.empty()) {
        const std::size_t length = utf8Length(s);
        out.append(length ? s.substr(0, length) : kReplacementCharacter);
        s.remove_prefix(length ? length : 1);
    }
    return out;
}

}  // namespace ferrox::trace
