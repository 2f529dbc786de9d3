// A processor with its own memory and a captured console, for running a few instruction bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>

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
    void poke(uint16_t at, std::initializer_list<uint8_t> bytes) {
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
