// Object program files: records of sixteen bytes, each with its load address.
//   @aaaa dddddddddddddddddddddddddddddddd[cc]
// '@' in column 1, the address in columns 2-5, the bytes in columns 7-38. Every other line is ignored.
#pragma once

#include <bitset>
#include <istream>
#include <optional>

#include "core/cpu.h"

namespace ferrox {

constexpr std::size_t kObjectLineWidth = 40;

// Writes every record of the stream into memory. Malformed fields convert as hexadecimal text does
// (no digit gives 0); bytes that no record names keep their contents. `written`, when given, gets a
// mark at every address a record wrote. `filling`, when given, gets a mark at each byte of the run of
// zeros that ends a record: the assembler fills a record's sixteen bytes with zeros past its last byte.
void loadObjectRecords(std::istream& in, Memory& memory, std::bitset<0x10000>* written = nullptr,
                       std::bitset<0x10000>* filling = nullptr);

// The address of the first byte, in the stream's order, that a record would write below `end`
// (a record near FFFF wraps round to 0000); none when every byte lands at `end` or above.
std::optional<uint16_t> firstAddressBelow(std::istream& in, uint16_t end);

}  // namespace ferrox
