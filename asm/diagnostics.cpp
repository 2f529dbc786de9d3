#include "asm/diagnostics.h"

#include <algorithm>

#include "core/hex_text.h"

namespace ferrox::assembler {

namespace {

// Control characters from a binary source would garble the terminal: they are shown as \xhh.
std::string printable(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F) {
            shown.push_back(c);
            continue;
        }
        shown += "\\x";
        hex::append(shown, u, 2);
    }
    return shown;
}

}  // namespace

std::string formatDiagnostic(const Diagnostic& d) {
    const char* kind = d.severity == Severity::Error ? "error" : "warning";
    return printable(d.file) + ":" + std::to_string(d.line) + ": " + kind + ": " + printable(d.message);
}

bool hasErrors(const std::vector<Diagnostic>& diagnostics) {
    return std::any_of(diagnostics.begin(), diagnostics.end(),
                       [](const Diagnostic& d) { return d.severity == Severity::Error; });
}

}  // namespace ferrox::assembler
