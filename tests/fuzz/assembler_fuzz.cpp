// The assembler on arbitrary and mutated sources, with INCLUDE resolved in memory (never on disk):
// "self.asm" is the source itself, "loop.inc" includes itself, "board.inc" is a small header. Nothing
// may crash or run away; every error names its file and line; a source without errors gives an object
// text that loads back into exactly the bytes it emitted, and a listing of lines no wider than 127.
#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "asm/assembler.h"
#include "asm/listing_writer.h"
#include "asm/object_writer.h"
#include "core/cpu.h"
#include "fuzz_check.h"
#include "progfiles/object_program.h"

namespace {

using namespace ferrox;
using namespace ferrox::assembler;

const std::map<std::string, std::string> kIncludes = {
    {"board.inc", "PUTCH EQU $FF00\nPUTS EQU $FF06\nPUTNL EQU $FF0F\n"},
    {"loop.inc", "        FCB 1\n        INCLUDE \"loop.inc\"\n"},
};

void checkObjectText(const Assembly& a) {
    const std::string text = objectText(a.image, a.written);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) FUZZ_CHECK(line == "E" || line.size() == 40);
    static Memory memory;
    memory.bytes.fill(0x00);
    std::istringstream in(text);
    loadObjectRecords(in, memory);
    for (std::size_t addr = 0; addr < memory.bytes.size(); ++addr)
        if (a.written[addr]) FUZZ_CHECK(memory.bytes[addr] == a.image[addr]);
}

void checkListing(const Assembly& a) {
    std::istringstream lines(listingText(a, "fuzz.asm"));
    std::string line;
    while (std::getline(lines, line)) FUZZ_CHECK(line.size() <= kListingWidth);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    AssemblyOptions options;
    options.resolveInclude = [&text](const std::string& name,
                                     const std::string&) -> std::optional<SourceFile> {
        if (name == "self.asm") return SourceFile{name, text};
        const auto it = kIncludes.find(name);
        if (it == kIncludes.end()) return std::nullopt;
        return SourceFile{name, it->second};
    };
    const Assembly a = assemble({"fuzz.asm", text}, options);
    for (const Diagnostic& d : a.diagnostics) {
        FUZZ_CHECK(!d.file.empty());
        FUZZ_CHECK(d.line >= 1);
        FUZZ_CHECK(!d.message.empty());
    }
    if (!hasErrors(a.diagnostics)) {
        checkObjectText(a);
        checkListing(a);
    }
    return 0;
}
