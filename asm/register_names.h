// Register names in operands: the EXG/TFR codes (core's reg:: codes), the PSH/PUL list bits and the
// index register field of an indexed postbyte. Names are case-insensitive.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ferrox::assembler {

// EXG/TFR code of D X Y U S PC A B CC DP.
std::optional<uint8_t> transferRegister(std::string_view name);

// PSH/PUL postbyte bit(s) of a register. `ownStack` is the stack being pushed or pulled ('s' or 'u'):
// it cannot be in its own list, and the other stack pointer takes bit 6. D is A and B together.
std::optional<uint8_t> stackListBits(std::string_view name, char ownStack);

// Bits 5-6 of an indexed postbyte for X Y U S.
std::optional<uint8_t> indexRegisterField(std::string_view name);

}  // namespace ferrox::assembler
