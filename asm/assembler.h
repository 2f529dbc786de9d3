// The assembler: source text in, program image, listing lines and diagnostics out. Passes repeat
// until every symbol keeps its value from one pass to the next, so forward references settle on the
// shortest forms.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "asm/diagnostics.h"
#include "asm/symbols.h"

namespace ferrox::assembler {

struct SourceFile {
    std::string name;  // as diagnostics print it
    std::string text;
};

// Finds the file an INCLUDE names; `from` is the name of the including file. nullopt: not found.
using IncludeResolver =
    std::function<std::optional<SourceFile>(const std::string& name, const std::string& from)>;

struct AssemblyOptions {
    IncludeResolver resolveInclude;  // may be empty: then every INCLUDE fails
};

struct ListingLine {
    int number = 0;                   // line number in its file
    char origin = ' ';                // ' ' a line of a file, '+' a line of a macro expansion
    bool note = false;                // not a source line (include markers): the listing starts it with '*'
    std::optional<int64_t> value;     // EQU, SET, ORG, RMB, ALIGN, SETDP, END: the value, shown apart
    std::optional<uint16_t> address;  // the address of the first emitted byte, when there is one
    std::vector<uint8_t> bytes;
    std::string text;                   // the source line as written, or the note
    std::vector<std::string> messages;  // formatted diagnostics of this line
};

struct Assembly {
    std::vector<uint8_t> image = std::vector<uint8_t>(0x10000);
    std::vector<bool> written = std::vector<bool>(0x10000);  // the bytes the program emits
    std::vector<ListingLine> listing;
    std::vector<Diagnostic> diagnostics;
    SymbolTable symbols;
    std::optional<uint16_t> start;  // from END
    int passes = 0;
};

Assembly assemble(const SourceFile& source, const AssemblyOptions& options);

}  // namespace ferrox::assembler
