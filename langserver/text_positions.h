// Places in a document's text: lines as the assembler reads them (ended by LF, CR LF or CR alone) and
// the protocol's positions (line, character), the character counted in UTF-16 code units unless the
// client agreed to UTF-8 bytes. Text that is not UTF-8 counts one unit per byte that is not a
// continuation byte, so that any bytes have positions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ferrox::langserver {

enum class PositionEncoding : unsigned char { Utf16, Utf8 };

struct Position {
    int line = 0;
    int character = 0;
};

struct Range {
    Position start, end;
};

// The offset where each line starts; a text ending in a line break has an empty last line.
std::vector<std::size_t> lineStarts(std::string_view text);

// Line `n` of the text (0-based) without its line break; "" past the end.
std::string_view lineAt(std::string_view text, const std::vector<std::size_t>& starts, std::size_t n);

// The character of a byte offset within one line, and the byte offset of a character (past the line's
// end: its end, as the protocol asks).
int characterOf(std::string_view line, std::size_t byte, PositionEncoding encoding);
std::size_t byteOf(std::string_view line, int character, PositionEncoding encoding);

// The offset in the text of a position; nullopt for a line past the last one or a negative position.
std::optional<std::size_t> offsetOf(std::string_view text, const std::vector<std::size_t>& starts, Position p,
                                    PositionEncoding encoding);

// Replaces a range of the text (the whole text when there is no range). False, and the text unchanged,
// when the range does not lie in the text or ends before it starts.
bool applyEdit(std::string& text, const std::optional<Range>& range, std::string_view replacement,
               PositionEncoding encoding);

}  // namespace ferrox::langserver
