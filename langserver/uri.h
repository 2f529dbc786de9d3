// file: URIs and the paths the assembler names files by.
#pragma once

#include <string>

namespace ferrox::langserver {

// The path of a file: URI, percent-escapes decoded; any other URI is kept whole as a name.
std::string pathOfUri(const std::string& uri);

// The file: URI of an absolute path (a relative one is made absolute first).
std::string uriOfPath(const std::string& path);

}  // namespace ferrox::langserver
