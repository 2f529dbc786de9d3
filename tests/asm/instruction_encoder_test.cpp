// Every instruction of core's table in every addressing form: assembled, then decoded by core's
// decoder into the same code and operand. And a set of instructions with their bytes written out by
// hand, so that the encoder is checked against the instruction set, not only against itself.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "asm/source_line.h"
#include "core/addressing.h"
#include "core/instruction_cycle.h"
#include "core/instruction_table.h"
#include "tests/asm/assemble_text.h"

namespace ferrox::assembler::testing {
namespace {

constexpr uint16_t kOrigin = 0x1000;

// An indexed operand with "r" standing for the index register, and what it must become.
struct IndexedCase {
    const char* operand;
    uint8_t postbyte;  // with register field X
    uint16_t operand16;
    bool perRegister;  // the register field applies
};
constexpr IndexedCase kIndexed[] = {
    {"5,r", 0x05, 0, true},           {"-16,r", 0x10, 0, true},
    {"0,r", 0x84, 0, true},           {",r+", 0x80, 0, true},
    {",r++", 0x81, 0, true},          {",-r", 0x82, 0, true},
    {",--r", 0x83, 0, true},          {",r", 0x84, 0, true},
    {"b,r", 0x85, 0, true},           {"a,r", 0x86, 0, true},
    {"100,r", 0x88, 100, true},       {"-100,r", 0x88, 0x9C, true},
    {"<5,r", 0x88, 5, true},          {"1000,r", 0x89, 1000, true},
    {">5,r", 0x89, 5, true},          {"d,r", 0x8B, 0, true},
    {"[,r++]", 0x91, 0, true},        {"[,--r]", 0x93, 0, true},
    {"[,r]", 0x94, 0, true},          {"[b,r]", 0x95, 0, true},
    {"[a,r]", 0x96, 0, true},         {"[5,r]", 0x98, 5, true},
    {"[1000,r]", 0x99, 1000, true},   {"[d,r]", 0x9B, 0, true},
    {"5,pc", 0x8C, 5, false},         {"1000,pc", 0x8D, 1000, false},
    {"[5,pc]", 0x9C, 5, false},       {"[1000,pc]", 0x9D, 1000, false},
    {"[$1234]", 0x9F, 0x1234, false}, {"[0,r]", 0x94, 0, true},
};
constexpr const char* kIndexRegisters[] = {"x", "y", "u", "s"};

std::string replaceRegister(const char* pattern, const char* reg) {
    std::string text = pattern;
    for (char& c : text)
        if (c == 'r') c = reg[0];
    return text;
}

struct Form {
    std::string operand;
    uint32_t code;
    uint16_t operand16;
};

uint32_t withPostbyte(uint16_t opcode, uint8_t postbyte) { return uint32_t(opcode) << 8 | postbyte; }

// Every way of writing an operand in one mode of one row, with the code and operand it must give.
std::vector<Form> formsOf(const Instruction& in, AddressMode mode) {
    const uint16_t op = opcodeIn(in, mode);
    const int length = op > 0xFF ? 2 : 1;
    switch (mode) {
        case AddressMode::Immediate:
            return operandSize(in, mode) == 2 ? std::vector<Form>{{"#$1234", op, 0x1234}}
                                              : std::vector<Form>{{"#$12", op, 0x12}};
        case AddressMode::Direct: return {{"<$34", op, 0x34}, {"$34", op, 0x34}};
        case AddressMode::Extended: return {{">$0034", op, 0x34}, {"$1234", op, 0x1234}};
        case AddressMode::Inherent: return {{"", op, 0}};
        case AddressMode::Relative:
            if (operandSize(in, mode) == 2) return {{"$2000", op, uint16_t(0x2000 - (kOrigin + length + 2))}};
            return {{"$1050", op, uint16_t(0x1050 - (kOrigin + length + 1))},
                    {"$0F90", op, uint16_t((0x0F90 - (kOrigin + length + 1)) & 0xFF)}};
        case AddressMode::Register:
            if (in.semantics.kind == Kind::RegisterPair) return {{"x,y", withPostbyte(op, 0x12), 0}};
            if (std::string_view(in.mnemonic).back() == 's')
                return {{"cc,a,b,dp,x,y,u,pc", withPostbyte(op, 0xFF), 0}, {"", withPostbyte(op, 0x00), 0}};
            return {{"cc,d,dp,x,y,s,pc", withPostbyte(op, 0xFF), 0}};
        case AddressMode::Indexed: {
            std::vector<Form> forms;
            for (const IndexedCase& c : kIndexed) {
                for (int r = 0; r < (c.perRegister ? 4 : 1); ++r) {
                    const uint8_t pb = uint8_t(c.postbyte | (c.perRegister ? r << 5 : 0));
                    forms.push_back(
                        {replaceRegister(c.operand, kIndexRegisters[r]), withPostbyte(op, pb), c.operand16});
                }
            }
            // n,PCR: the offset is taken from the end of the instruction.
            const int end8 = length + 2, end16 = length + 3;
            forms.push_back({"$1040,pcr", withPostbyte(op, 0x8C), uint16_t(0x40 - end8)});
            forms.push_back({"$2000,pcr", withPostbyte(op, 0x8D), uint16_t(0x1000 - end16)});
            forms.push_back({"[$0ff0,pcr]", withPostbyte(op, 0x9C), uint16_t((-0x10 - end8) & 0xFF)});
            return forms;
        }
    }
    return {};
}

std::vector<std::string> spellings(const Instruction& in) {
    std::vector<std::string> names;
    std::string_view text = in.mnemonic;
    for (std::size_t slash; (slash = text.find('/')) != std::string_view::npos; text = text.substr(slash + 1))
        names.emplace_back(text.substr(0, slash));
    names.emplace_back(text);
    return names;
}

TEST(InstructionEncoder, EveryRowInEveryModeDecodesToTheSameCodeAndOperand) {
    std::set<int> indexedTexts;
    for (const Instruction& in : kInstructions) {
        for (AddressMode mode : kAddressModes) {
            if (!runs(in, opcodeIn(in, mode))) continue;  // the rest cannot be decoded
            for (const std::string& name : spellings(in)) {
                for (const Form& form : formsOf(in, mode)) {
                    const std::string line = " " + name + " " + form.operand;
                    const Assembly a = assembleText(" org $1000\n" + line + "\n");
                    ASSERT_EQ(allMessages(a), "") << line;
                    Memory memory;
                    memory.bytes = {};
                    for (unsigned address = 0; address < 0x10000; ++address)
                        memory.bytes[address] = a.image[address];
                    Cpu cpu(memory);
                    cpu.PC = kOrigin;
                    const DecodedInstruction d = decodeInstruction(cpu);
                    EXPECT_EQ(d.code, form.code) << line;
                    EXPECT_EQ(d.operand, form.operand16) << line;
                    EXPECT_TRUE(isAccepted(d.code)) << line;
                    EXPECT_EQ(cpu.PC, kOrigin + emittedBytes(a).size()) << line << ": bytes left over";
                    if (mode == AddressMode::Indexed)
                        indexedTexts.insert(kPostbyteForms[d.postbyte].textIndex);
                }
            }
        }
    }
    EXPECT_EQ(int(indexedTexts.size()), kIndexedTexts) << "every indexed form is written at least once";
}

struct BytesCase {
    const char* line;
    std::vector<uint8_t> bytes;
};
const BytesCase kBytes[] = {
    {"lda #$41", {0x86, 0x41}},
    {"ldd #-1", {0xCC, 0xFF, 0xFF}},
    {"cmpy #$1234", {0x10, 0x8C, 0x12, 0x34}},
    {"cmpu <$10", {0x11, 0x93, 0x10}},
    {"lds >$0010", {0x10, 0xFE, 0x00, 0x10}},
    {"sta $80", {0x97, 0x80}},
    {"sta $1234", {0xB7, 0x12, 0x34}},
    {"jmp ,x", {0x6E, 0x84}},
    {"jmp 0,x", {0x6E, 0x84}},
    {"ldb -1,y", {0xE6, 0x3F}},
    {"ldb 15,u", {0xE6, 0x4F}},
    {"ldb 16,s", {0xE6, 0xE8, 0x10}},
    {"ldb -129,x", {0xE6, 0x89, 0xFF, 0x7F}},
    {"std [,s++]", {0xED, 0xF1}},
    {"ldx [$fffe]", {0xAE, 0x9F, 0xFF, 0xFE}},
    {"leax d,u", {0x30, 0xCB}},
    {"leas -2,s", {0x32, 0x7E}},
    {"leau [b,y]", {0x33, 0xB5}},
    {"ldy ,--x", {0x10, 0xAE, 0x83}},
    {"lda *,pcr", {0xA6, 0x8C, 0xFD}},
    {"lda 0,pc", {0xA6, 0x8C, 0x00}},
    {"lda ,pcr", {0xA6, 0x8C, 0x00}},
    {"bra *", {0x20, 0xFE}},
    {"bsr *+2", {0x8D, 0x00}},
    {"lbra *", {0x16, 0xFF, 0xFD}},
    {"lbeq *", {0x10, 0x27, 0xFF, 0xFC}},
    {"lbsr *+3", {0x17, 0x00, 0x00}},
    {"exg a,b", {0x1E, 0x89}},
    {"tfr d,x", {0x1F, 0x01}},
    {"tfr cc,dp", {0x1F, 0xAB}},
    {"tfr s,pc", {0x1F, 0x45}},
    {"pshs pc,u,y,x,dp,b,a,cc", {0x34, 0xFF}},
    {"pshs d", {0x34, 0x06}},
    {"pulu s,x", {0x37, 0x50}},
    {"puls", {0x35, 0x00}},
    {"swi2", {0x10, 0x3F}},
    {"swi3", {0x11, 0x3F}},
    {"asl <$20", {0x08, 0x20}},
    {"lsl <$20", {0x08, 0x20}},
    {"bhs *", {0x24, 0xFE}},
    {"blo *", {0x25, 0xFE}},
    {"lbhs *", {0x10, 0x24, 0xFF, 0xFC}},
    {"lblo *", {0x10, 0x25, 0xFF, 0xFC}},
    // aliases
    {"lsla", {0x48}},
    {"lslb", {0x58}},
    {"cpx #$10", {0x8C, 0x00, 0x10}},
    {"ldaa #1", {0x86, 0x01}},
    {"ldab #1", {0xC6, 0x01}},
    {"staa $1234", {0xB7, 0x12, 0x34}},
    {"stab ,x", {0xE7, 0x84}},
    {"oraa #1", {0x8A, 0x01}},
    {"orab #1", {0xCA, 0x01}},
    {"inx", {0x30, 0x01}},
    {"dex", {0x30, 0x1F}},
    {"ins", {0x32, 0x61}},
    {"des", {0x32, 0x7F}},
    {"clc", {0x1C, 0xFE}},
    {"sec", {0x1A, 0x01}},
    {"clv", {0x1C, 0xFD}},
    {"sev", {0x1A, 0x02}},
    {"cli", {0x1C, 0xEF}},
    {"sei", {0x1A, 0x10}},
    // case
    {"LDA #'A", {0x86, 0x41}},
    {"Leax 1,X", {0x30, 0x01}},
    {"PSHS A,B", {0x34, 0x06}},
};

TEST(InstructionEncoder, HandWrittenBytes) {
    for (const BytesCase& c : kBytes) {
        const Assembly a = assembleText(" org $1000\n " + std::string(c.line) + "\n");
        EXPECT_EQ(allMessages(a), "") << c.line;
        EXPECT_EQ(emittedBytes(a), c.bytes) << c.line;
        EXPECT_EQ(bytesAt(a, 0x1000, c.bytes.size()), c.bytes) << c.line;
    }
}

TEST(InstructionEncoder, DirectModeFollowsSetdp) {
    const Assembly a = assembleText(" setdp $20\n org $1000\n lda $2010\n lda $10\n lda <$2011\n");
    EXPECT_EQ(allMessages(a), "");
    EXPECT_EQ(emittedBytes(a), (std::vector<uint8_t>{0x96, 0x10, 0xB6, 0x00, 0x10, 0x96, 0x11}));
}

}  // namespace
}  // namespace ferrox::assembler::testing
