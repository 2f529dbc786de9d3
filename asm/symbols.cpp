#include "asm/symbols.h"

namespace ferrox::assembler {

std::string defineSymbol(SymbolTable& table, const std::string& name, const Symbol& symbol) {
    const auto [it, inserted] = table.try_emplace(name, symbol);
    if (inserted) return "";
    Symbol& old = it->second;
    if (old.kind == SymbolKind::Variable && symbol.kind == SymbolKind::Variable) {
        old = symbol;
        return "";
    }
    // A symbol without a line came from -D.
    if (old.line == 0) return "duplicate symbol '" + name + "' (first defined by -D on the command line)";
    return "duplicate symbol '" + name + "' (first defined at " + old.file + ":" + std::to_string(old.line) +
           ")";
}

bool sameValues(const SymbolTable& a, const SymbolTable& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || i->second.value != j->second.value) return false;
    return true;
}

}  // namespace ferrox::assembler
