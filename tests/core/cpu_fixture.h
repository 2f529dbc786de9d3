// A processor with its own memory and a captured console, for running a few instruction bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/descriptions.h"
#include "core/instruction_cycle.h"

namespace ferrox::testing {

struct CpuFixture : ::testing::Test {
    Memory memory;
    Cpu cpu{memory};
    std::ostringstream console;

    CpuFixture() { cpu.console = &console; }

    // Places bytes at an address (wrapping past 0xFFFF) and points PC at them.
    void program(uint16_t at, std::initializer_list<uint8_t> bytes) {
        uint16_t a = at;
        for (uint8_t b : bytes) memory.bytes[a++] = b;
        cpu.PC = at;
    }
    void program(uint16_t at, const std::vector<uint8_t>& bytes) {
        uint16_t a = at;
        for (uint8_t b : bytes) memory.bytes[a++] = b;
        cpu.PC = at;
    }
    void poke(uint16_t at, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) memory.bytes[at++] = b;
    }
    void poke(uint16_t at, const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes) memory.bytes[at++] = b;
    }
    uint16_t word(uint16_t at) const { return read16(cpu, at); }

    // One instruction, as the run loop does it.
    DecodedInstruction step() {
        const DecodedInstruction d = decodeInstruction(cpu);
        dec_exec(cpu, d);
        return d;
    }
    std::string description() const { return descriptionText(cpu.description); }
    uint8_t cc() const { return packCC(cpu); }
};

}  // namespace ferrox::testing

// Helpers for the flag and register tables of the instruction tests.
namespace ferrox {

struct Flags {
    uint8_t n = 0, z = 0, v = 0, c = 0;
};

// The CC byte spelt out flag by flag, so that a failure names the flag that differs.
inline std::string ccText(uint8_t cc) {
    static constexpr char kNames[] = "EFHINZVC";
    std::string s;
    for (int i = 0; i < 8; ++i) s += std::string(1, kNames[i]) + char('0' + ((cc >> (7 - i)) & 1)) + " ";
    return s;
}

// The sixteen-bit registers, DP and EA, printed together so a failure shows every difference at once.
struct Regs {
    uint16_t d, x, y, u, s, pc, ea;
    uint8_t dp;
};
inline Regs regsOf(const Cpu& c) { return {getD(c), c.X, c.Y, c.U, c.S, c.PC, c.EA, c.DP}; }
inline std::string regsText(const Regs& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "D=%04x X=%04x Y=%04x U=%04x S=%04x PC=%04x EA=%04x DP=%02x", r.d, r.x,
                  r.y, r.u, r.s, r.pc, r.ea, r.dp);
    return buf;
}

inline std::string hex(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x", v);
    return buf;
}

}  // namespace ferrox
