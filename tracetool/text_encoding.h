// Text in the encodings the trace tool writes: the page and the exports are UTF-8, and a log's or a
// listing's bytes that are not well-formed UTF-8 (a Latin-1 comment, say) become U+FFFD on the way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ferrox::trace {

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of `s`, 0 when there is none.
std::size_t utf8Length(std::string_view s);

// A JSON string; '<', '>' and '&' escaped too, so that no text can close the script element of a page
// that holds it.
std::string jsonString(std::string_view s);

// `s` with every byte that is not part of well-formed UTF-8 replaced by U+FFFD.
std::string wellFormedUtf8(std::string_view s);

}  // namespace ferrox::trace
