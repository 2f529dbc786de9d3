// The image in the formats other tools load: Motorola S-records, Intel HEX and a raw binary. Each is
// written from the same image and written-byte map as the board's object program.
//   S-records  S1 records of at most 16 bytes (none crossing a 16-byte boundary), then S9 with the
//              start address (END's, or 0000); uppercase hexadecimal, checksum the ones' complement
//   Intel HEX  type 00 records of at most 16 bytes on the same boundaries, then :00000001FF
//   binary     every byte from the lowest to the highest written address, a gap filled with 0xFF
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ferrox::assembler {

std::string srecordText(const std::vector<uint8_t>& image, const std::vector<bool>& written,
                        std::optional<uint16_t> start);
std::string intelHexText(const std::vector<uint8_t>& image, const std::vector<bool>& written);
std::string binaryImage(const std::vector<uint8_t>& image, const std::vector<bool>& written);

}  // namespace ferrox::assembler
