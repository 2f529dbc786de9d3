// What the assembler says about a source: errors and warnings, each tied to a file and line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ferrox::assembler {

enum class Severity : uint8_t { Error, Warning };

struct Diagnostic {
    std::string file;
    int line = 0;
    Severity severity = Severity::Error;
    std::string message;
};

// "file:line: error: message" (or "warning:").
std::string formatDiagnostic(const Diagnostic& d);

bool hasErrors(const std::vector<Diagnostic>& diagnostics);

}  // namespace ferrox::assembler
