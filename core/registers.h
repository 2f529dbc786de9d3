// Registers by the 4-bit codes of the EXG and TFR postbyte.
#pragma once

#include <cstdint>

#include "core/cpu.h"

namespace ferrox {

namespace reg {
constexpr uint8_t D = 0x0, X = 0x1, Y = 0x2, U = 0x3, S = 0x4, PC = 0x5;
constexpr uint8_t A = 0x8, B = 0x9, CC = 0xA, DP = 0xB;
}  // namespace reg

// 16 for D X Y U S PC, 8 for A B CC DP, 0 for the codes that name no register.
constexpr int registerWidth(uint8_t code) {
    if (code <= 0x5) return 16;
    if (code >= 0x8 && code <= 0xB) return 8;
    return 0;
}

// An EXG/TFR postbyte is usable when it names two different registers of one width.
constexpr bool isRegisterPair(uint8_t postbyte) {
    const uint8_t from = postbyte >> 4, to = postbyte & 0x0F;
    return from != to && registerWidth(from) != 0 && registerWidth(from) == registerWidth(to);
}

uint16_t getRegister(const Cpu& cpu, uint8_t code);
void setRegister(Cpu& cpu, uint8_t code, uint16_t value);

}  // namespace ferrox
