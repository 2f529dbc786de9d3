// One run of the assembler over a document and its INCLUDE files, and what the language features read
// from it: the diagnostics, the symbols with their places, and for each line of each file its listing
// line (its bytes, so the instruction and its mode as assembled).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "asm/assembler.h"

namespace ferrox::langserver {

// What the client set (initializationOptions, workspace/didChangeConfiguration), as ferrox-asm's
// options: --as9, -I, -D, -W error / -w.
struct Settings {
    bool as9 = false;
    std::vector<std::string> includeFolders;
    std::vector<assembler::Definition> definitions;
    assembler::WarningMode warnings = assembler::WarningMode::Report;
};

// A document larger than this is not assembled: it gets one diagnostic saying so.
constexpr std::size_t kMaxDocumentBytes = 4u << 20;

// A source may name the options it is built with in a comment line among its first ten:
//   * ferrox-asm: --as9 -D DEBUG=1
// The options are ferrox-asm's own (--as9, -D, -I, -W error, -w); an -I folder is taken from the
// file's own folder. They add to the client's settings.
constexpr int kOptionLines = 10;
constexpr std::string_view kOptionMark = "ferrox-asm:";

struct SourceText {
    std::string text;
    std::vector<std::size_t> starts;  // of its lines
    std::vector<int> listing;         // per line: its index in the assembly's listing, or -1
    std::string_view line(std::size_t n) const;
};

struct Analysis {
    std::string root;  // the document's path
    assembler::Assembly assembly;
    std::map<std::string, SourceText> files;  // by path: the document and every file it includes
    std::string optionError;                  // what is wrong with the source's own options line
    bool tooLarge = false;
    const SourceText* file(const std::string& path) const;
};

// The text of an open document by its path, or null: open documents are read as the editor holds them.
using OpenText = std::function<const std::string*(const std::string& path)>;

// The options ferrox-asm would be given: the settings, the source's options line, then the folders
// searched last (those of board.inc).
assembler::AssemblyOptions assemblyOptions(const Settings& settings,
                                           const std::vector<std::string>& lastFolders,
                                           const std::string& path, std::string_view text,
                                           std::string* optionError);

// INCLUDE files found as ferrox-asm finds them, read as the editor holds them when open; each file
// found is noted in `record` when there is one.
assembler::IncludeResolver includeResolver(const std::vector<std::string>& folders, const OpenText& openText,
                                           Analysis* record);

Analysis analyse(const std::string& path, const std::string& text, const Settings& settings,
                 const std::vector<std::string>& lastFolders, const OpenText& openText);

// Where a symbol is defined: its file and 0-based line, as the assembler noted it.
struct Place {
    std::string file;
    int line = -1;
};

}  // namespace ferrox::langserver
