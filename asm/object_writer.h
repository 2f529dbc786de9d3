// The object program text the board loads: one record per 16-byte block that holds an emitted byte,
//   @aaaa dddddddddddddddddddddddddddddddd cc
// (no spaces between the data and the checksum: 40 characters), the address aligned to 16, all
// hexadecimal in lowercase, bytes of the block that the program does not emit written as 00, records in
// address order, and `E` alone as the last line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ferrox::assembler {

// `image` and `written` have one entry per address, 0x0000 to 0xFFFF.
std::string objectText(const std::vector<uint8_t>& image, const std::vector<bool>& written);

// The checksum of a record: the low byte of the sum of its two address bytes and sixteen data bytes.
uint8_t recordChecksum(uint16_t address, const uint8_t* bytes);

}  // namespace ferrox::assembler
