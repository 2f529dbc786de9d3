// Loads, stores and address loads. Loads and stores set N and Z from the value moved and clear V;
// C is never touched.
#pragma once

#include "core/cpu.h"

namespace ferrox {

inline uint8_t moved8(Cpu& cpu, uint8_t v) {
    setNZ8(cpu, v);
    cpu.V = 0;
    return v;
}
inline uint16_t moved16(Cpu& cpu, uint16_t v) {
    setNZ16(cpu, v);
    cpu.V = 0;
    return v;
}

template <uint8_t Cpu::*R>
void load8(Cpu& cpu, uint8_t m) {
    cpu.*R = moved8(cpu, m);
}
template <uint16_t Cpu::*R>
void load16(Cpu& cpu, uint16_t m) {
    cpu.*R = moved16(cpu, m);
}
inline void loadD(Cpu& cpu, uint16_t m) { setD(cpu, moved16(cpu, m)); }

// A store reads its register after the addressing step, so STX ,X++ stores the incremented X.
template <uint8_t Cpu::*R>
uint8_t store8(Cpu& cpu) {
    return moved8(cpu, cpu.*R);
}
template <uint16_t Cpu::*R>
uint16_t store16(Cpu& cpu) {
    return moved16(cpu, cpu.*R);
}
inline uint16_t storeD(Cpu& cpu) { return moved16(cpu, getD(cpu)); }

// LEAX and LEAY report a zero result (loop counters); LEAS and LEAU touch no flag.
template <uint16_t Cpu::*R>
void loadAddressZ(Cpu& cpu, uint16_t ea) {
    cpu.*R = ea;
    cpu.Z = ea == 0;
}
template <uint16_t Cpu::*R>
void loadAddress(Cpu& cpu, uint16_t ea) {
    cpu.*R = ea;
}

}  // namespace ferrox
