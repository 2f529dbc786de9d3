// The symbol table of one pass: labels, EQU constants and SET variables.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace ferrox::assembler {

enum class SymbolKind : uint8_t { Label, Constant, Variable };  // Variable: SET, may be set again

struct Symbol {
    int64_t value = 0;
    SymbolKind kind = SymbolKind::Label;
    std::string file;
    int line = 0;
    bool forward = false;  // its value came from a symbol defined further down
    // An EQU of decimal numbers and characters only ("COUNT EQU 5"): a count or a value, where an
    // address is written in hexadecimal or from other symbols.
    bool writtenAsValue = false;
};

// Ordered by name, which is the order of the listing's symbol table. Names are case-sensitive.
using SymbolTable = std::map<std::string, Symbol, std::less<>>;

// Defines or (for a variable) redefines a symbol. Returns an error message, or "" when it is fine.
std::string defineSymbol(SymbolTable& table, const std::string& name, const Symbol& symbol);

// Whether two passes gave every symbol the same value.
bool sameValues(const SymbolTable& a, const SymbolTable& b);

}  // namespace ferrox::assembler
