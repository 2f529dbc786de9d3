// The 6809 processor state and its 64 KiB address space.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>

namespace ferrox {

// 65,536 bytes; a uint16_t address wraps by itself, so no access can fall outside.
struct Memory {
    std::array<uint8_t, 0x10000> bytes{};
};

// Registers and the eight condition flags. The flags are kept one per byte (0 or 1) and only packed
// into a CC byte when an instruction pushes, transfers or combines it.
struct Cpu {
    explicit Cpu(Memory& m);

    uint8_t A = 0, B = 0, DP = 0;
    uint16_t X = 0, Y = 0, U = 0, S = 0, PC = 0;
    uint8_t E = 0, F = 0, H = 0, I = 0, N = 0, Z = 0, V = 0, C = 0;

    uint16_t EA = 0;           // effective address of the last instruction that formed one
    uint16_t description = 0;  // which description text names the last executed operation (0: none yet)
    // Where the last instruction of a threaded or switched run started, noted where the run stops: the
    // board names it when a program has jumped somewhere it should not.
    uint16_t lastInstruction = 0;

    Memory& memory;
    std::ostream* console;  // where the unsupported-instruction line goes
};

struct DispatchEntry;

// What the fetch hands to the executor: the code bytes as fetched (prefix, opcode, postbyte),
// the postbyte on its own, and the 0, 1 or 2 operand bytes as one word. The decoder also leaves the
// dispatch entry it found, so the executor need not look the code up a second time.
struct DecodedInstruction {
    uint32_t code = 0;
    uint8_t postbyte = 0;
    uint16_t operand = 0;
    const DispatchEntry* entry = nullptr;  // null: the executor looks the code up itself
};

inline uint8_t read8(const Cpu& cpu, uint16_t a) { return cpu.memory.bytes[a]; }
inline void write8(Cpu& cpu, uint16_t a, uint8_t v) { cpu.memory.bytes[a] = v; }

// Words are big-endian; the low byte of a word at 0xFFFF comes from 0x0000.
inline uint16_t read16(const Cpu& cpu, uint16_t a) {
    return uint16_t(read8(cpu, a) << 8 | read8(cpu, uint16_t(a + 1)));
}
inline void write16(Cpu& cpu, uint16_t a, uint16_t v) {
    write8(cpu, a, uint8_t(v >> 8));
    write8(cpu, uint16_t(a + 1), uint8_t(v));
}

inline uint16_t getD(const Cpu& cpu) { return uint16_t(cpu.A << 8 | cpu.B); }
inline void setD(Cpu& cpu, uint16_t d) {
    cpu.A = uint8_t(d >> 8);
    cpu.B = uint8_t(d);
}

// N and Z of a result, as nearly every operation sets them: N is its sign bit, Z says it is zero.
inline void setNZ8(Cpu& cpu, uint8_t r) {
    cpu.N = r >> 7;
    cpu.Z = r == 0;
}
inline void setNZ16(Cpu& cpu, uint16_t r) {
    cpu.N = r >> 15;
    cpu.Z = r == 0;
}

// CC bit 7 down to bit 0: E F H I N Z V C.
inline uint8_t packCC(const Cpu& c) {
    return uint8_t(c.E << 7 | c.F << 6 | c.H << 5 | c.I << 4 | c.N << 3 | c.Z << 2 | c.V << 1 | c.C);
}
inline void unpackCC(Cpu& c, uint8_t cc) {
    c.E = (cc >> 7) & 1;
    c.F = (cc >> 6) & 1;
    c.H = (cc >> 5) & 1;
    c.I = (cc >> 4) & 1;
    c.N = (cc >> 3) & 1;
    c.Z = (cc >> 2) & 1;
    c.V = (cc >> 1) & 1;
    c.C = cc & 1;
}

}  // namespace ferrox
