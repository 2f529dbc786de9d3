#include "asm/diagnostics.h"

#include <algorithm>

namespace ferrox::assembler {

std::string formatDiagnostic(const Diagnostic& d) {
    const char* kind = d.severity == Severity::Error ? "error" : "warning";
    return d.file + ":" + std::to_string(d.line) + ": " + kind + ": " + d.message;
}

bool hasErrors(const std::vector<Diagnostic>& diagnostics) {
    return std::any_of(diagnostics.begin(), diagnostics.end(),
                       [](const Diagnostic& d) { return d.severity == Severity::Error; });
}

}  // namespace ferrox::assembler
