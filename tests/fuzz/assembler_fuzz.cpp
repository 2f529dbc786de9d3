// The assembler on arbitrary and mutated sources, with INCLUDE resolved in memory (never on disk):
// "self.asm" is the source itself, "loop.inc" includes itself, "board.inc" is a small header. A source
// of odd length is assembled with the --as9 conventions, and FUZZ is defined as with -D. Nothing may
// crash or run away; every error names its file and line; a source without errors gives an object text
// that loads back into exactly the bytes it emitted, S-records and Intel HEX records whose checksums
// hold and that carry exactly those bytes, a binary from the lowest to the highest of them, and a
// listing of lines no wider than 127.
#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "asm/assembler.h"
#include "asm/exchange_formats.h"
#include "asm/listing_writer.h"
#include "asm/object_writer.h"
#include "core/cpu.h"
#include "formats/object_program.h"
#include "fuzz_check.h"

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

std::vector<uint8_t> hexBytes(const std::string& text) {
    std::vector<uint8_t> bytes;
    for (std::size_t k = 0; k + 1 < text.size(); k += 2)
        bytes.push_back(uint8_t(std::stoul(text.substr(k, 2), nullptr, 16)));
    return bytes;
}

// Each record's checksum holds, and the records together carry exactly the written bytes.
void checkExchangeFormats(const Assembly& a) {
    std::vector<bool> seen(0x10000);
    std::istringstream srec(srecordText(a.image, a.written, a.start));
    std::string line;
    while (std::getline(srec, line)) {
        FUZZ_CHECK(line.size() >= 10 && line[0] == 'S');
        const std::vector<uint8_t> b = hexBytes(line.substr(2));
        unsigned sum = 0;
        for (uint8_t x : b) sum += x;
        FUZZ_CHECK((sum & 0xFF) == 0xFF && b[0] == b.size() - 1);
        if (line[1] == '9') continue;
        FUZZ_CHECK(line[1] == '1');
        const unsigned address = unsigned(b[1] << 8 | b[2]);
        for (std::size_t k = 3; k + 1 < b.size(); ++k) {
            FUZZ_CHECK(a.written[address + k - 3] && a.image[address + k - 3] == b[k]);
            seen[address + k - 3] = true;
        }
    }
    FUZZ_CHECK(seen == a.written);
    std::istringstream hex(intelHexText(a.image, a.written));
    while (std::getline(hex, line)) {
        FUZZ_CHECK(line.size() >= 11 && line[0] == ':');
        const std::vector<uint8_t> b = hexBytes(line.substr(1));
        unsigned sum = 0;
        for (uint8_t x : b) sum += x;
        FUZZ_CHECK((sum & 0xFF) == 0 && b[0] == b.size() - 5);
        const unsigned address = unsigned(b[1] << 8 | b[2]);
        for (std::size_t k = 4; k + 1 < b.size(); ++k)
            FUZZ_CHECK(a.written[address + k - 4] && a.image[address + k - 4] == b[k]);
    }
    const std::string binary = binaryImage(a.image, a.written);
    std::size_t low = 0x10000, high = 0;
    for (std::size_t address = 0; address < 0x10000; ++address) {
        if (!a.written[address]) continue;
        if (low == 0x10000) low = address;
        high = address;
    }
    FUZZ_CHECK(binary.size() == (low == 0x10000 ? 0 : high - low + 1));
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
    options.as9 = size % 2 == 1;
    options.definitions = {{"FUZZ", 1}};
    const Assembly a = assemble({"fuzz.asm", text}, options);
    for (const Diagnostic& d : a.diagnostics) {
        FUZZ_CHECK(!d.file.empty());
        FUZZ_CHECK(d.line >= 1);
        FUZZ_CHECK(!d.message.empty());
    }
    if (!hasErrors(a.diagnostics)) {
        checkObjectText(a);
        checkExchangeFormats(a);
        checkListing(a);
    }
    return 0;
}
