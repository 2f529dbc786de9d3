// Object text for the session tests: memory images written as the records that S and s load, and
// read back from what ferrox-asm writes.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

namespace ferrox::testing {

using Image = std::array<uint8_t, 0x10000>;

// Records for the 16-byte blocks from `from` up to `to` (both multiples of 16), then "E".
inline std::string objectText(const Image& image, unsigned from, unsigned to) {
    std::string text;
    for (unsigned at = from; at < to; at += 16) {
        char record[48];
        int sum = (at >> 8) + (at & 0xFF);
        int n = std::snprintf(record, sizeof record, "@%04x ", at);
        for (unsigned i = 0; i < 16; ++i) {
            sum += image[at + i];
            n += std::snprintf(record + n, sizeof record - n, "%02x", image[at + i]);
        }
        std::snprintf(record + n, sizeof record - n, "%02x\n", sum & 0xFF);
        text += record;
    }
    return text + "E\n";
}

// Loads the record lines of `text` into `image`; returns how many it loaded.
inline int loadObjectText(const std::string& text, Image& image) {
    std::istringstream in(text);
    std::string line;
    int records = 0;
    while (std::getline(in, line)) {
        if (line.size() < 38 || line[0] != '@') continue;
        const unsigned at = unsigned(std::stoul(line.substr(1, 4), nullptr, 16));
        for (unsigned i = 0; i < 16; ++i)
            image[(at + i) & 0xFFFF] = uint8_t(std::stoul(line.substr(6 + 2 * i, 2), nullptr, 16));
        ++records;
    }
    return records;
}

}  // namespace ferrox::testing
