// The run at full speed (the threaded run; built a second time as switchedrun_tests, the browser build's
// switched run), as the run loop's unlogged step (executeInstruction) and as a run of one instruction
// (runUntilStop), against the two passes the logged step makes (decodeInstruction, then dec_exec): for every
// code on every page, behind every postbyte where the code takes one (a selection elsewhere), from two
// register states, both must leave the same registers, flags, effective address, description, memory and
// console. The threaded run has a function of its own for each form of postbyte of each indexed code, the
// switched run a case for each common form and one for the others. The memories start alike and are never
// reset: as long as every step leaves them alike, each step starts from the same memory in both.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "core/instruction_cycle.h"
#include "tests/support/register_text.h"
#include "threadedrun/threaded_run.h"

namespace ferrox::testing {
namespace {

constexpr uint16_t kAt = 0x2000;

// Postbytes covering each indexed form on each register, the forms that do not exist, and register
// pairs and lists of every shape.
constexpr uint8_t kSomePostbytes[] = {0x00, 0x0F, 0x1F, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88,
                                      0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90, 0x91, 0x93, 0x94, 0x95,
                                      0x96, 0x98, 0x99, 0x9B, 0x9C, 0x9D, 0x9F, 0xA1, 0xB8, 0xC4, 0xD9, 0xE3,
                                      0xEC, 0xF4, 0xFF, 0x12, 0x21, 0x11, 0x45, 0x54, 0x89, 0x98, 0x8A, 0xA8,
                                      0x8B, 0x5B, 0x06, 0x40, 0x7F, 0xC0, 0x50, 0x05};

struct Machine {
    std::unique_ptr<Memory> memory = std::make_unique<Memory>();
    Cpu cpu{*memory};
    std::ostringstream console;
    Machine() { cpu.console = &console; }
};

struct Registers {
    uint8_t a, b, dp, cc;
    uint16_t x, y, u, s;
};
constexpr Registers kStates[] = {
    {0x81, 0x7F, 0x20, 0x00, 0x3000, 0x4001, 0x5002, 0x6003},
    {0x00, 0x80, 0xFF, 0xFF, 0xFFFE, 0x0001, 0x7FFF, 0x8000},
};

// The registers, and the code bytes at kAt.
void prepare(Machine& m, const uint8_t* code, int length, const Registers& r) {
    for (int i = 0; i < length; ++i) m.memory->bytes[kAt + i] = code[i];
    m.console.str("");
    Cpu& c = m.cpu;
    c.A = r.a;
    c.B = r.b;
    c.DP = r.dp;
    unpackCC(c, r.cc);
    c.X = r.x;
    c.Y = r.y;
    c.U = r.u;
    c.S = r.s;
    c.PC = kAt;
    c.EA = 0x1234;
    c.description = 7;
}

std::string firstDifference(const Memory& a, const Memory& b) {
    if (std::memcmp(a.bytes.data(), b.bytes.data(), a.bytes.size()) == 0) return "";
    for (std::size_t i = 0; i < a.bytes.size(); ++i)
        if (a.bytes[i] != b.bytes[i]) {
            char line[64];
            std::snprintf(line, sizeof line, "mem[%04zx] %02x / %02x", i, a.bytes[i], b.bytes[i]);
            return line;
        }
    return "";
}

TEST(OnePassStep, MatchesDecodeThenExecute) {
    Machine twoPass, onePass, threaded;
    for (std::size_t i = 0; i < twoPass.memory->bytes.size(); ++i)
        twoPass.memory->bytes[i] = onePass.memory->bytes[i] = threaded.memory->bytes[i] =
            uint8_t(i * 7 + (i >> 8));
    const auto noStops = std::make_unique<StopMap>();

    for (int prefix : {0x00, 0x10, 0x11}) {
        for (int op = 0; op < 256; ++op) {
            // Every postbyte behind the opcodes that take one on the first page and the indexed codes of
            // the other two; a selection behind the codes that exist on no page.
            std::vector<uint8_t> postbytes(std::begin(kSomePostbytes), std::end(kSomePostbytes));
            const bool sweep = prefix == 0 || isAccepted(uint32_t(prefix << 16 | op << 8 | 0x84));
            if (hasPostbyte(uint32_t(op)) && sweep)
                for (int pb = 0; pb < 256; ++pb) postbytes.push_back(uint8_t(pb));
            if (!hasPostbyte(uint32_t(op))) postbytes.assign(1, 0x5A);
            for (uint8_t pb : postbytes) {
                uint8_t code[5];
                int length = 0;
                if (prefix) code[length++] = uint8_t(prefix);
                for (uint8_t b : {uint8_t(op), pb, uint8_t(0xC3), uint8_t(0x9E)}) code[length++] = b;
                for (const Registers& r : kStates) {
                    prepare(twoPass, code, length, r);
                    prepare(onePass, code, length, r);
                    prepare(threaded, code, length, r);
                    dec_exec(twoPass.cpu, decodeInstruction(twoPass.cpu));
                    const uint16_t next = executeInstruction(onePass.cpu, onePass.cpu.PC);
                    const uint64_t ran = runUntilStop(threaded.cpu, 1, *noStops);

                    char name[48];
                    std::snprintf(name, sizeof name, "code %02x %02x %02x, CC %02x", prefix, op, pb, r.cc);
                    ASSERT_EQ(registerText(onePass.cpu), registerText(twoPass.cpu)) << name;
                    ASSERT_EQ(next, twoPass.cpu.PC) << name;
                    ASSERT_EQ(firstDifference(onePass.cpu.memory, twoPass.cpu.memory), "") << name;
                    ASSERT_EQ(onePass.console.str(), twoPass.console.str()) << name;
                    ASSERT_EQ(ran, 1u) << name;
                    ASSERT_EQ(registerText(threaded.cpu), registerText(twoPass.cpu)) << name;
                    ASSERT_EQ(firstDifference(threaded.cpu.memory, twoPass.cpu.memory), "") << name;
                    ASSERT_EQ(threaded.console.str(), twoPass.console.str()) << name;
                }
            }
        }
    }
}

}  // namespace
}  // namespace ferrox::testing
