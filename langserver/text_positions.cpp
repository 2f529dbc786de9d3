/*
 * Converts between byte offsets in a document and the protocol's line and character positions.
 * lineStarts indexes the lines once, and lineAt cuts one line out without its break. characterOf
 * and byteOf count within that line through unitsOf: under UTF-8 each byte is one unit; under
 * UTF-16 a lead byte counts 1 or 2 and a continuation byte 0. offsetOf and applyEdit combine these
 * to apply an edit range to a text.
 */
#include "langserver/text_positions.h"

namespace ferrox::langserver {

namespace {

// A continuation byte has the bit pattern 10xxxxxx.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// UTF-16 units of the character a lead byte starts: two for the four-byte forms.
int unitsOf(unsigned char lead, PositionEncoding encoding) {
    if (encoding == PositionEncoding::Utf8) return 1;
    if (isContinuation(lead)) return 0;
    // The lead bytes F0 to F4 start characters beyond the BMP, which UTF-16 writes as a surrogate
    // pair; ASCII, the other lead bytes and invalid bytes count one unit each.
    return lead >= 0xF0 && lead <= 0xF4 ? 2 : 1;
}

}  // namespace

std::vector<std::size_t> lineStarts(std::string_view text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i) {
        // For CR LF the CR is stepped over, so the next line starts after the LF: "a\r\nb" gives
        // the starts {0, 3}.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (text[i] == '\n' || text[i] == '\r') starts.push_back(i + 1);
    }
    return starts;
}

std::string_view lineAt(std::string_view text, const std::vector<std::size_t>& starts, std::size_t n) {
    if (n >= starts.size()) return {};
    // A line's break is one of LF, CR LF, CR: what lies between the start and the break is the line.
    std::size_t end = n + 1 < starts.size() ? starts[n + 1] : text.size();
    // The last line has no break and ends at the end of the text.
    if (end > starts[n] && n + 1 < starts.size()) {
        --end;  // LF or CR
        if (text[end] == '\n' && end > starts[n] && text[end - 1] == '\r') --end;
    }
    return text.substr(starts[n], end - starts[n]);
}

int characterOf(std::string_view line, std::size_t byte, PositionEncoding encoding) {
    int character = 0;
    for (std::size_t i = 0; i < byte && i < line.size(); ++i)
        character += unitsOf(static_cast<unsigned char>(line[i]), encoding);
    return character;
}

std::size_t byteOf(std::string_view line, int character, PositionEncoding encoding) {
    int units = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        const int next = unitsOf(static_cast<unsigned char>(line[i]), encoding);
        // The loop stops at the first character that would pass the target. Character 1 inside a
        // four-byte character at the start of the line gives offset 0, the lead byte; a character
        // past the line's end gives the line's length.
        if (next > 0 && units + next > character) break;
        units += next;
        ++i;
        // The continuation bytes of a character go with it.
        while (encoding == PositionEncoding::Utf16 && i < line.size() &&
               isContinuation(static_cast<unsigned char>(line[i])))
            ++i;
    }
    return i;
}

std::optional<std::size_t> offsetOf(std::string_view text, const std::vector<std::size_t>& starts, Position p,
                                    PositionEncoding encoding) {
    if (p.line < 0 || p.character < 0 || std::size_t(p.line) >= starts.size()) return std::nullopt;
    const std::string_view line = lineAt(text, starts, std::size_t(p.line));
    // byteOf never goes past the line, so the offset never lands inside the line break or on the
    // next line.
    return starts[std::size_t(p.line)] + byteOf(line, p.character, encoding);
}

bool applyEdit(std::string& text, const std::optional<Range>& range, std::string_view replacement,
               PositionEncoding encoding) {
    if (!range) {
        text.assign(replacement);
        return true;
    }
    // Line starts are computed again on each call, because an earlier edit moves them.
    const std::vector<std::size_t> starts = lineStarts(text);
    const std::optional<std::size_t> begin = offsetOf(text, starts, range->start, encoding);
    const std::optional<std::size_t> end = offsetOf(text, starts, range->end, encoding);
    if (!begin || !end || *end < *begin) return false;
    // When end equals begin, this is a pure insertion.
    text.replace(*begin, *end - *begin, replacement);
    return true;
}

}  // namespace ferrox::langserver
