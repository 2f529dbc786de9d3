// Assembling a source held in a string, with included files held in a map, for the assembler's tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "asm/assembler.h"

namespace ferrox::assembler::testing {

inline Assembly assembleText(const std::string& text,
                             const std::map<std::string, std::string>& includes = {}) {
    AssemblyOptions options;
    options.resolveInclude = [includes](const std::string& name,
                                        const std::string&) -> std::optional<SourceFile> {
        const auto it = includes.find(name);
        if (it == includes.end()) return std::nullopt;
        return SourceFile{name, it->second};
    };
    return assemble({"t.asm", text}, options);
}

inline std::vector<uint8_t> bytesAt(const Assembly& a, uint16_t address, std::size_t count) {
    std::vector<uint8_t> bytes;
    for (std::size_t k = 0; k < count; ++k) bytes.push_back(a.image[uint16_t(address + k)]);
    return bytes;
}

// Every emitted byte from the lowest emitted address up, in listing order.
inline std::vector<uint8_t> emittedBytes(const Assembly& a) {
    std::vector<uint8_t> bytes;
    for (const ListingLine& line : a.listing) bytes.insert(bytes.end(), line.bytes.begin(), line.bytes.end());
    return bytes;
}

inline std::string allMessages(const Assembly& a) {
    std::string text;
    for (const Diagnostic& d : a.diagnostics) text += formatDiagnostic(d) + "\n";
    return text;
}

inline uint16_t symbolValue(const Assembly& a, const std::string& name) {
    const auto it = a.symbols.find(name);
    return it == a.symbols.end() ? 0xDEAD : uint16_t(it->second.value);
}

}  // namespace ferrox::assembler::testing
