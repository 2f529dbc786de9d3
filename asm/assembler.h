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

// A symbol given on the command line (-D NAME=VALUE), defined before the first line.
struct Definition {
    std::string name;
    int64_t value = 1;
};

enum class WarningMode : uint8_t { Report, AsErrors, Silent };

struct AssemblyOptions {
    IncludeResolver resolveInclude;  // may be empty: then every INCLUDE fails
    // The folders it searches after the including file's own, in order; a failed INCLUDE names them.
    std::vector<std::string> includeFolders;
    // The conventions of the Motorola-style two-pass assemblers (as9 and its relatives): expressions
    // from left to right without precedence, and a forward reference always in the long form, so that
    // a source comes out at the sizes its author saw.
    bool as9 = false;
    std::vector<Definition> definitions;
    WarningMode warnings = WarningMode::Report;
};

struct ListingLine {
    int number = 0;                   // line number in its file
    char origin = ' ';                // ' ' a line of a file, '+' a line of a macro expansion
    bool note = false;                // not a source line (include markers): the listing starts it with '*'
    std::optional<int64_t> value;     // EQU, SET, ORG, RMB, ALIGN, SETDP, END: the value, shown apart
    std::optional<uint16_t> address;  // the address of the first emitted byte, when there is one
    std::vector<uint8_t> bytes;
    bool instruction = false;           // the bytes are one instruction's (the listing may count its cycles)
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
    bool as9 = false;  // assembled with the two-pass conventions
};

Assembly assemble(const SourceFile& source, const AssemblyOptions& options);

}  // namespace ferrox::assembler
