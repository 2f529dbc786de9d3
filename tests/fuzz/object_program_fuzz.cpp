// The object program loader on arbitrary text. Loaded twice, into memory filled with 0x00 and into
// memory filled with 0xFF: a byte the records name holds the same value in both, any other byte keeps
// its fill. At most sixteen bytes are named per '@', and a short text without a newline names none.
#include <cstdint>
#include <sstream>
#include <string>

#include "core/cpu.h"
#include "formats/object_program.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace ferrox;
    const std::string text(reinterpret_cast<const char*>(data), size);
    static Memory low, high;
    low.bytes.fill(0x00);
    high.bytes.fill(0xFF);
    {
        std::istringstream in(text);
        loadObjectRecords(in, low);
    }
    {
        std::istringstream in(text);
        loadObjectRecords(in, high);
    }
    std::size_t named = 0;
    for (std::size_t a = 0; a < low.bytes.size(); ++a) {
        const bool kept = low.bytes[a] == 0x00 && high.bytes[a] == 0xFF;
        FUZZ_CHECK(kept || low.bytes[a] == high.bytes[a]);
        named += kept ? 0 : 1;
    }
    std::size_t records = 0;
    for (char c : text) records += c == '@' ? 1 : 0;
    FUZZ_CHECK(named <= 16 * records);
    if (text.find('\n') == std::string::npos && size < kObjectLineWidth) FUZZ_CHECK(named == 0);
    return 0;
}
