// The two stacks grow downwards: a push decrements the pointer, then stores; a pull loads, then
// increments. Words go on low byte first, so they lie big-endian like every other word in memory.
#pragma once

#include "core/cpu.h"

namespace ferrox {

inline void pushByte(Cpu& cpu, uint16_t& sp, uint8_t v) { write8(cpu, --sp, v); }
inline void pushWord(Cpu& cpu, uint16_t& sp, uint16_t v) {
    pushByte(cpu, sp, uint8_t(v));
    pushByte(cpu, sp, uint8_t(v >> 8));
}
inline uint8_t pullByte(Cpu& cpu, uint16_t& sp) { return read8(cpu, sp++); }
inline uint16_t pullWord(Cpu& cpu, uint16_t& sp) {
    const uint8_t hi = pullByte(cpu, sp);
    return uint16_t(hi << 8 | pullByte(cpu, sp));
}

}  // namespace ferrox
