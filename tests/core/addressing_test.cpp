// Where the 6809 finds its operand: direct page, extended, and every indexed postbyte form. Each
// register-based form is run on X, Y, U and S through instructions of different widths and pages,
// because the addressing step must give the same address and register update whatever uses it.
#include "core/addressing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "tests/core/cpu_fixture.h"

namespace ferrox::testing {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kCode = 0xE000;  // where the instruction sits unless a row says otherwise
constexpr uint16_t kNoEA = 0xBEEF;  // EA before each instruction, so an address never formed shows

// The postbyte's register field: 00 X, 01 Y, 10 U, 11 S.
constexpr uint16_t Cpu::*kIndex[] = {&Cpu::X, &Cpu::Y, &Cpu::U, &Cpu::S};
constexpr const char* kIndexName[] = {"X", "Y", "U", "S"};
constexpr uint16_t kIdle[] = {0x0A0A, 0x0B0B, 0x0C0C, 0x0D0D};  // index registers a row does not use

// Memory holds a pattern with no repeats close together, so a byte read at the wrong address shows.
uint8_t pattern(uint16_t a) { return uint8_t(a * 7 + (a >> 8) * 13 + 1); }

struct AddressingTest : CpuFixture {
    void fillMemory() {
        for (int a = 0; a < 0x10000; ++a) memory.bytes[a] = pattern(uint16_t(a));
    }
    void pokeWord(uint16_t at, uint16_t w) { poke(at, {uint8_t(w >> 8), uint8_t(w)}); }
    void setIndexRegisters(int used, uint16_t value) {
        for (int i = 0; i < 4; ++i) cpu.*kIndex[i] = i == used ? value : kIdle[i];
    }
    void expectIndexRegisters(int used, uint16_t value) {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(cpu.*kIndex[i], i == used ? value : kIdle[i]) << "register " << kIndexName[i];
    }
};

// One indexed form on register R, written with register field 00; the tests run it on all four.
struct IndexedCase {
    const char* form;
    uint8_t postbyte;
    Bytes operand;
    uint16_t r;  // R before
    uint8_t a, b;
    uint16_t ea;
    uint16_t rAfter;
    uint16_t pointerAt = 0, pointer = 0;  // indirect forms: the word stored at the address formed
};

const IndexedCase kIndexed[] = {
    // form, postbyte, operand bytes, R, A, B, EA, R after [, pointer address, pointer]
    {"0,R", 0x00, {}, 0x2000, 0x00, 0x00, 0x2000, 0x2000},
    {"15,R", 0x0F, {}, 0x2000, 0x00, 0x00, 0x200F, 0x2000},
    {"-16,R", 0x10, {}, 0x2000, 0x00, 0x00, 0x1FF0, 0x2000},
    {"-1,R", 0x1F, {}, 0x2000, 0x00, 0x00, 0x1FFF, 0x2000},
    {"1,R past the top", 0x01, {}, 0xFFFF, 0x00, 0x00, 0x0000, 0xFFFF},
    {"-16,R below zero", 0x10, {}, 0x0005, 0x00, 0x00, 0xFFF5, 0x0005},
    {",R+", 0x80, {}, 0x1000, 0x00, 0x00, 0x1000, 0x1001},
    {",R+ at the top", 0x80, {}, 0xFFFF, 0x00, 0x00, 0xFFFF, 0x0000},
    {",R++", 0x81, {}, 0x1000, 0x00, 0x00, 0x1000, 0x1002},
    {",R++ at the top", 0x81, {}, 0xFFFF, 0x00, 0x00, 0xFFFF, 0x0001},
    {",-R", 0x82, {}, 0x1000, 0x00, 0x00, 0x0FFF, 0x0FFF},
    {",-R at zero", 0x82, {}, 0x0000, 0x00, 0x00, 0xFFFF, 0xFFFF},
    {",--R", 0x83, {}, 0x1000, 0x00, 0x00, 0x0FFE, 0x0FFE},
    {",--R at one", 0x83, {}, 0x0001, 0x00, 0x00, 0xFFFF, 0xFFFF},
    {",R", 0x84, {}, 0x1234, 0x55, 0x66, 0x1234, 0x1234},
    {"B,R with B 7F", 0x85, {}, 0x1000, 0x01, 0x7F, 0x107F, 0x1000},
    {"B,R with B FF", 0x85, {}, 0x1000, 0x01, 0xFF, 0x0FFF, 0x1000},
    {"B,R with B 80", 0x85, {}, 0x1000, 0x01, 0x80, 0x0F80, 0x1000},
    {"A,R with A 7F", 0x86, {}, 0x1000, 0x7F, 0x01, 0x107F, 0x1000},
    {"A,R with A FF", 0x86, {}, 0x1000, 0xFF, 0x01, 0x0FFF, 0x1000},
    {"A,R with A 80 below zero", 0x86, {}, 0x0010, 0x80, 0x01, 0xFF90, 0x0010},
    {"7F,R", 0x88, {0x7F}, 0x1000, 0x00, 0x00, 0x107F, 0x1000},
    {"FF,R", 0x88, {0xFF}, 0x1000, 0x00, 0x00, 0x0FFF, 0x1000},
    {"80,R past the top", 0x88, {0x80}, 0x007F, 0x00, 0x00, 0xFFFF, 0x007F},
    {"1234,R", 0x89, {0x12, 0x34}, 0x1000, 0x00, 0x00, 0x2234, 0x1000},
    {"FFFF,R", 0x89, {0xFF, 0xFF}, 0x1000, 0x00, 0x00, 0x0FFF, 0x1000},
    {"8000,R past the top", 0x89, {0x80, 0x00}, 0x9000, 0x00, 0x00, 0x1000, 0x9000},
    {"D,R with D 0100", 0x8B, {}, 0x1000, 0x01, 0x00, 0x1100, 0x1000},
    {"D,R with D 00FF", 0x8B, {}, 0x1000, 0x00, 0xFF, 0x10FF, 0x1000},
    {"D,R with D 8000", 0x8B, {}, 0x1000, 0x80, 0x00, 0x9000, 0x1000},
    {"D,R with D FFFF", 0x8B, {}, 0x0001, 0xFF, 0xFF, 0x0000, 0x0001},
    // indirect: the effective address is the word found at the address formed
    {"[,R++]", 0x91, {}, 0x3000, 0x00, 0x00, 0x5678, 0x3002, 0x3000, 0x5678},
    {"[,R++] at the top", 0x91, {}, 0xFFFF, 0x00, 0x00, 0xABCD, 0x0001, 0xFFFF, 0xABCD},
    {"[,R++] to a zero pointer", 0x91, {}, 0x3000, 0x00, 0x00, 0x0000, 0x3002, 0x3000, 0x0000},
    {"[,--R]", 0x93, {}, 0x3000, 0x00, 0x00, 0x5678, 0x2FFE, 0x2FFE, 0x5678},
    {"[,R]", 0x94, {}, 0x3000, 0x00, 0x00, 0x6789, 0x3000, 0x3000, 0x6789},
    {"[,R] pointer across the top", 0x94, {}, 0xFFFF, 0x00, 0x00, 0x1357, 0xFFFF, 0xFFFF, 0x1357},
    {"[B,R]", 0x95, {}, 0x3000, 0x01, 0xFE, 0x789A, 0x3000, 0x2FFE, 0x789A},
    {"[A,R]", 0x96, {}, 0x3000, 0x10, 0xFE, 0x89AB, 0x3000, 0x3010, 0x89AB},
    {"[80,R]", 0x98, {0x80}, 0x3000, 0x00, 0x00, 0x9ABC, 0x3000, 0x2F80, 0x9ABC},
    {"[0100,R]", 0x99, {0x01, 0x00}, 0x3000, 0x00, 0x00, 0xABCD, 0x3000, 0x3100, 0xABCD},
    {"[D,R]", 0x9B, {}, 0x3000, 0x01, 0x02, 0xBCDE, 0x3000, 0x3102, 0xBCDE},
};

// Instructions with an indexed operand that write no index register: a byte load, a byte test, and
// word compares from the second and third opcode pages.
struct Driver {
    const char* name;
    Bytes opcode;
    bool loadsA;
};
const Driver kDrivers[] = {
    {"lda", {0xA6}, true},
    {"tst", {0x6D}, false},
    {"cmpd", {0x10, 0xA3}, false},
    {"cmps", {0x11, 0xAC}, false},
};

TEST_F(AddressingTest, IndexedFormsGiveOneAddressAndUpdateWhateverTheInstructionAndRegister) {
    for (const Driver& d : kDrivers) {
        for (const IndexedCase& c : kIndexed) {
            for (int rr = 0; rr < 4; ++rr) {
                SCOPED_TRACE(std::string(d.name) + " " + c.form + " with R = " + kIndexName[rr]);
                fillMemory();
                if (c.pointerAt) pokeWord(c.pointerAt, c.pointer);
                Bytes bytes = d.opcode;
                bytes.push_back(uint8_t(c.postbyte | rr << 5));
                bytes.insert(bytes.end(), c.operand.begin(), c.operand.end());
                program(kCode, bytes);
                setIndexRegisters(rr, c.r);
                cpu.A = c.a;
                cpu.B = c.b;
                cpu.EA = kNoEA;
                console.str("");

                step();

                EXPECT_EQ(console.str(), "");
                EXPECT_EQ(cpu.EA, c.ea);
                expectIndexRegisters(rr, c.rAfter);
                EXPECT_EQ(cpu.A, d.loadsA ? memory.bytes[c.ea] : c.a);
                EXPECT_EQ(cpu.B, c.b);
                EXPECT_EQ(cpu.PC, uint16_t(kCode + bytes.size()));
            }
        }
    }
}

// The addressing step alone: it returns the address, leaves it in EA, moves the register of the
// auto forms, and touches neither a flag nor a byte of memory.
TEST_F(AddressingTest, FormEffectiveAddressChangesNoFlagAndWritesNoMemory) {
    for (const IndexedCase& c : kIndexed) {
        for (int rr = 0; rr < 4; ++rr) {
            for (uint8_t flags : {0x00, 0xFF}) {
                SCOPED_TRACE(std::string(c.form) + " with R = " + kIndexName[rr] + ", CC " +
                             std::to_string(flags));
                fillMemory();
                if (c.pointerAt) pokeWord(c.pointerAt, c.pointer);
                const Memory before = memory;
                setIndexRegisters(rr, c.r);
                cpu.A = c.a;
                cpu.B = c.b;
                cpu.EA = kNoEA;
                unpackCC(cpu, flags);
                const uint8_t postbyte = uint8_t(c.postbyte | rr << 5);
                const uint8_t offset5 = (postbyte & 0x80) ? 0 : postbyte & 0x1F;
                uint16_t operand = 0;
                for (uint8_t b : c.operand) operand = uint16_t(operand << 8 | b);

                EXPECT_EQ(formEffectiveAddress(cpu, AddressMode::Indexed, postbyte, offset5, operand), c.ea);

                EXPECT_EQ(cpu.EA, c.ea);
                expectIndexRegisters(rr, c.rAfter);
                EXPECT_EQ(cpu.A, c.a);
                EXPECT_EQ(cpu.B, c.b);
                EXPECT_EQ(cc(), flags);
                EXPECT_TRUE(memory.bytes == before.bytes);
            }
        }
    }
}

// Direct mode uses only the low byte of the operand word under DP; extended uses the whole word.
TEST_F(AddressingTest, DirectAndExtendedAddressesFromTheOperandWord) {
    struct Case {
        AddressMode mode;
        uint8_t dp;
        uint16_t operand;
        uint16_t ea;
    };
    constexpr Case kCases[] = {
        {AddressMode::Direct, 0x12, 0x0034, 0x1234},   {AddressMode::Direct, 0x12, 0xAB34, 0x1234},
        {AddressMode::Direct, 0xFF, 0x00FF, 0xFFFF},   {AddressMode::Direct, 0x00, 0x0000, 0x0000},
        {AddressMode::Extended, 0x56, 0x1234, 0x1234}, {AddressMode::Extended, 0x00, 0xFFFF, 0xFFFF},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << (c.mode == AddressMode::Direct ? "direct" : "extended") << " DP "
                                          << int(c.dp) << " operand " << c.operand);
        setIndexRegisters(-1, 0);
        cpu.DP = c.dp;
        cpu.EA = kNoEA;
        EXPECT_EQ(formEffectiveAddress(cpu, c.mode, 0x00, 0, c.operand), c.ea);
        EXPECT_EQ(cpu.EA, c.ea);
        expectIndexRegisters(-1, 0);
    }
}

// Whole instructions whose address needs no index register: direct, extended, PC-relative (from the
// address after the instruction) and extended indirect.
struct WholeCase {
    const char* name;
    uint16_t at;
    Bytes bytes;
    uint8_t dp;
    uint16_t ea;
    char loads;  // 'A', 'D' or 'Y': the register that receives the operand at EA
    uint16_t pointerAt = 0;
    Bytes pointer = {};
};

const WholeCase kWhole[] = {
    {"lda <34 with DP 12", kCode, {0x96, 0x34}, 0x12, 0x1234, 'A'},
    {"lda <FF with DP FF", kCode, {0x96, 0xFF}, 0xFF, 0xFFFF, 'A'},
    {"lda <00 with DP 00", kCode, {0x96, 0x00}, 0x00, 0x0000, 'A'},
    {"ldy <40 with DP 20", kCode, {0x10, 0x9E, 0x40}, 0x20, 0x2040, 'Y'},
    {"lda 1234 ignores DP", kCode, {0xB6, 0x12, 0x34}, 0x56, 0x1234, 'A'},
    {"ldd FFFF takes its low byte from 0000", kCode, {0xFC, 0xFF, 0xFF}, 0x00, 0xFFFF, 'D'},
    {"lda 0,PCR", 0x1000, {0xA6, 0x8C, 0x00}, 0x00, 0x1003, 'A'},
    {"lda 0,PCR long", 0x1000, {0xA6, 0x8D, 0x00, 0x00}, 0x00, 0x1004, 'A'},
    {"lda -3,PCR", 0x1000, {0xA6, 0x8C, 0xFD}, 0x00, 0x1000, 'A'},
    {"lda 127,PCR", 0x1000, {0xA6, 0x8C, 0x7F}, 0x00, 0x1082, 'A'},
    {"lda -128,PCR below zero", 0x0010, {0xA6, 0x8C, 0x80}, 0x00, 0xFF93, 'A'},
    {"lda -1,PCR long", 0x1000, {0xA6, 0x8D, 0xFF, 0xFF}, 0x00, 0x1003, 'A'},
    {"lda 8000,PCR long past the top", 0x9000, {0xA6, 0x8D, 0x80, 0x00}, 0x00, 0x1004, 'A'},
    {"ldy 0,PCR counts the page prefix", 0x1000, {0x10, 0xAE, 0x8C, 0x00}, 0x00, 0x1004, 'Y'},
    {"lda 5,PCR ending past the top", 0xFFFE, {0xA6, 0x8C, 0x05}, 0x00, 0x0006, 'A'},
    {"lda [16,PCR]", 0x1000, {0xA6, 0x9C, 0x10}, 0x00, 0x5678, 'A', 0x1013, {0x56, 0x78}},
    {"lda [0100,PCR] long", 0x1000, {0xA6, 0x9D, 0x01, 0x00}, 0x00, 0x6789, 'A', 0x1104, {0x67, 0x89}},
    {"lda [2000]", kCode, {0xA6, 0x9F, 0x20, 0x00}, 0x00, 0x1234, 'A', 0x2000, {0x12, 0x34}},
    {"lda [FFFF] pointer across the top",
     kCode,
     {0xA6, 0x9F, 0xFF, 0xFF},
     0x00,
     0xABCD,
     'A',
     0xFFFF,
     {0xAB, 0xCD}},
    {"ldd [2000]", kCode, {0xEC, 0x9F, 0x20, 0x00}, 0x00, 0x4321, 'D', 0x2000, {0x43, 0x21}},
};

TEST_F(AddressingTest, AddressesWithoutAnIndexRegister) {
    for (const WholeCase& c : kWhole) {
        SCOPED_TRACE(c.name);
        fillMemory();
        uint16_t p = c.pointerAt;
        for (uint8_t b : c.pointer) memory.bytes[p++] = b;
        program(c.at, c.bytes);
        setIndexRegisters(-1, 0);
        cpu.DP = c.dp;
        cpu.EA = kNoEA;
        console.str("");

        step();

        EXPECT_EQ(console.str(), "");
        EXPECT_EQ(cpu.EA, c.ea);
        EXPECT_EQ(cpu.PC, uint16_t(c.at + c.bytes.size()));
        switch (c.loads) {
            case 'A': EXPECT_EQ(cpu.A, memory.bytes[c.ea]); break;
            case 'D': EXPECT_EQ(getD(cpu), word(c.ea)); break;
            default: EXPECT_EQ(cpu.Y, word(c.ea)); break;
        }
        for (int i = 0; i < 4; ++i) {
            if (c.loads == 'Y' && i == 1) continue;
            EXPECT_EQ(cpu.*kIndex[i], kIdle[i]) << kIndexName[i];
        }
    }
}

// Instructions with no memory operand leave EA where the last memory instruction put it.
TEST_F(AddressingTest, ImmediateRelativeRegisterAndInherentLeaveEaAlone) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case kCases[] = {
        {"lda #12", {0x86, 0x12}},
        {"ldx #1234", {0x8E, 0x12, 0x34}},
        {"cmpy #1234", {0x10, 0x8C, 0x12, 0x34}},
        {"cmpu #1234", {0x11, 0x83, 0x12, 0x34}},
        {"andcc #FE", {0x1C, 0xFE}},
        {"bra +2", {0x20, 0x02}},
        {"bne +2", {0x26, 0x02}},
        {"lbra +10", {0x16, 0x00, 0x10}},
        {"lbeq +10", {0x10, 0x27, 0x00, 0x10}},
        {"bsr +2", {0x8D, 0x02}},
        {"tfr x,y", {0x1F, 0x12}},
        {"exg a,b", {0x1E, 0x89}},
        {"pshs a,x", {0x34, 0x12}},
        {"pulu b", {0x37, 0x04}},
        {"nop", {0x12}},
        {"clra", {0x4F}},
        {"abx", {0x3A}},
        {"mul", {0x3D}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        memory.bytes.fill(0);
        Bytes bytes = {0xB6, 0x12, 0x34};  // lda 1234 forms EA first
        bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
        program(0x1000, bytes);
        cpu.S = 0x4000;
        cpu.U = 0x5000;
        console.str("");

        step();
        ASSERT_EQ(cpu.EA, 0x1234);
        step();

        EXPECT_EQ(console.str(), "");
        EXPECT_EQ(cpu.EA, 0x1234);
    }
}

// The 51 postbytes that name no form: modes 7, A and E; mode F except 0x9F; ,R+ and ,-R with the
// indirect bit; the PC-relative modes with a register field other than 00.
constexpr uint8_t kRejected[] = {
    0x87, 0x8A, 0x8E, 0x8F, 0x90, 0x92, 0x97, 0x9A, 0x9E, 0xA7, 0xAA, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB2,
    0xB7, 0xBA, 0xBC, 0xBD, 0xBE, 0xBF, 0xC7, 0xCA, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD2, 0xD7, 0xDA, 0xDC,
    0xDD, 0xDE, 0xDF, 0xE7, 0xEA, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF2, 0xF7, 0xFA, 0xFC, 0xFD, 0xFE, 0xFF,
};

// A postbyte outside the defined forms never reaches the addressing step: no register moves (not
// even for [,X+]), EA stays, and only the unsupported line appears.
TEST_F(AddressingTest, OnlyTheDefinedPostbytesFormAnAddress) {
    for (int pb = 0; pb < 256; ++pb) {
        SCOPED_TRACE(::testing::Message() << "postbyte 0x" << std::hex << pb);
        const bool rejected =
            std::find(std::begin(kRejected), std::end(kRejected), pb) != std::end(kRejected);
        fillMemory();
        program(kCode, {0xA6, uint8_t(pb), 0x00, 0x00});
        setIndexRegisters(-1, 0);
        cpu.A = 0x5A;
        cpu.EA = kNoEA;
        console.str("");

        step();

        if (!rejected) {
            EXPECT_EQ(console.str(), "");
            continue;
        }
        char line[48];
        std::snprintf(line, sizeof line, "ERROR in dec_exec : %04x %08x\n", kCode + 2, 0xA600 + pb);
        EXPECT_EQ(console.str(), line);
        EXPECT_EQ(cpu.PC, kCode + 2);
        EXPECT_EQ(cpu.EA, kNoEA);
        EXPECT_EQ(cpu.A, 0x5A);
        expectIndexRegisters(-1, 0);
    }
}

}  // namespace
}  // namespace ferrox::testing
