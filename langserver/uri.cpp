/*
 * Converts between file: URIs and the paths the assembler names files by. pathOfUri drops the
 * scheme and the authority and decodes percent escapes. uriOfPath makes a path absolute and
 * normal, then percent-escapes every byte outside letters, digits and a few punctuation marks.
 */
#include "langserver/uri.h"

#include <cctype>
#include <filesystem>

#include "core/hex_text.h"

namespace ferrox::langserver {

std::string pathOfUri(const std::string& uri) {
    constexpr std::string_view kScheme = "file://";
    if (!uri.starts_with(kScheme)) return uri;
    std::string path;
    const std::string_view rest = std::string_view(uri).substr(kScheme.size());
    const std::size_t slash = rest.find('/');  // after the authority, empty for local files
    for (std::size_t i = slash == std::string_view::npos ? rest.size() : slash; i < rest.size(); ++i) {
        // A '%' that is not followed by two hex digits is kept as it is.
        if (rest[i] == '%' && i + 2 < rest.size()) {
            const int high = hex::digitValue(rest[i + 1]), low = hex::digitValue(rest[i + 2]);
            if (high >= 0 && low >= 0) {
                // For example, "%20" gives 2 * 16 + 0 = 32, a space.
                path += char(high * 16 + low);
                i += 2;
                continue;
            }
        }
        path += rest[i];
    }
    return path;
}

std::string uriOfPath(const std::string& path) {
    // A name that already contains "://" is passed through unchanged, just as pathOfUri keeps
    // non-file URIs whole.
    if (path.find("://") != std::string::npos) return path;  // a name that was never a file's path
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // If the path cannot be made absolute, it is used as given, without normalizing.
    const std::string whole = ec ? path : absolute.lexically_normal().string();
    std::string uri = "file://";
    for (const char c : whole) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            // Escaping goes byte by byte, so a two-byte UTF-8 character becomes two escapes.
            uri += hex::text(u, 2);
        }
    }
    return uri;
}

}  // namespace ferrox::langserver
