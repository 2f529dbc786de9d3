#include "formats/object_program.h"

#include <string>

#include "formats/field_lines.h"

namespace ferrox {

void loadObjectRecords(std::istream& in, Memory& memory, std::bitset<0x10000>* written,
                       std::bitset<0x10000>* filling) {
    std::string line;
    line.reserve(kObjectLineWidth);
    while (readFieldLine(in, kObjectLineWidth, line)) {
        if (line.empty() || line[0] != '@') continue;
        const uint16_t address = uint16_t(hexField(columns(line, 2, 5)));
        for (std::size_t k = 0; k < 16; ++k) {
            const std::size_t col = 7 + 2 * k;
            memory.bytes[uint16_t(address + k)] = uint8_t(hexField(columns(line, col, col + 1)));
            if (written) written->set(uint16_t(address + k));
            if (filling) filling->reset(uint16_t(address + k));
        }
        if (!filling) continue;
        for (std::size_t k = 16; k > 0 && memory.bytes[uint16_t(address + k - 1)] == 0; --k)
            filling->set(uint16_t(address + k - 1));
    }
}

std::optional<uint16_t> firstAddressBelow(std::istream& in, uint16_t end) {
    std::string line;
    line.reserve(kObjectLineWidth);
    while (readFieldLine(in, kObjectLineWidth, line)) {
        if (line.empty() || line[0] != '@') continue;
        const uint16_t address = uint16_t(hexField(columns(line, 2, 5)));
        for (std::size_t k = 0; k < 16; ++k)
            if (uint16_t(address + k) < end) return uint16_t(address + k);
    }
    return std::nullopt;
}

}  // namespace ferrox
