#include "asm/object_writer.h"

#include "core/hex_text.h"

namespace ferrox::assembler {

uint8_t recordChecksum(uint16_t address, const uint8_t* bytes) {
    unsigned sum = (address >> 8) + (address & 0xFF);
    for (int k = 0; k < 16; ++k) sum += bytes[k];
    return uint8_t(sum);
}

std::string objectText(const std::vector<uint8_t>& image, const std::vector<bool>& written) {
    std::string text;
    for (unsigned block = 0; block < 0x10000; block += 16) {
        bool used = false;
        for (unsigned k = 0; k < 16; ++k) used = used || written[block + k];
        if (!used) continue;
        uint8_t bytes[16];
        for (unsigned k = 0; k < 16; ++k) bytes[k] = written[block + k] ? image[block + k] : 0;
        text += '@';
        hex::append(text, block, 4);
        text += ' ';
        for (uint8_t b : bytes) hex::append(text, b, 2);
        hex::append(text, recordChecksum(uint16_t(block), bytes), 2);
        text += '\n';
    }
    text += "E\n";
    return text;
}

}  // namespace ferrox::assembler
