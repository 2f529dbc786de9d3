// The monitor's disassembler against the instruction table: every code the processor accepts, in
// every form of its operand (every indexed, register-pair and register-list postbyte on at least one
// code of each page), and every code it does not accept, is disassembled by u in the real ferrox; the
// text assembled again by ferrox-asm must give the same bytes, and u must mark exactly the codes the
// processor refuses as fcb.
#include <cstring>
#include <string>
#include <vector>

#include "core/instruction_cycle.h"
#include "core/instruction_table.h"
#include "object_text.h"
#include "session.h"

namespace ferrox {
namespace {

using testing::Image;
using testing::SessionFixture;

constexpr unsigned kStart = 0x1000;

struct Case {
    unsigned at;
    bool accepted;
    unsigned length;  // code bytes the processor takes
};

struct Program {
    Image image{};
    unsigned at = kStart;
    std::vector<Case> cases;
    int variant = 0;  // varies operand values from one instruction to the next

    void add(std::vector<uint8_t> bytes) {
        Memory memory;
        for (std::size_t i = 0; i < bytes.size(); ++i) memory.bytes[at + i] = bytes[i];
        Cpu cpu(memory);
        cpu.PC = uint16_t(at);
        const DecodedInstruction d = decodeInstruction(cpu);
        const bool accepted = isAccepted(d.code);
        cases.push_back({at, accepted, unsigned(cpu.PC - at)});
        // After a refused code u goes on at the next byte; NOPs bring it back in step whatever that
        // byte starts.
        if (!accepted) bytes.insert(bytes.end(), {0x12, 0x12, 0x12, 0x12});
        for (uint8_t b : bytes) image[at++] = b;
    }

    uint16_t word() {
        static const uint16_t kWords[] = {0x1234, 0x0012, 0x8000, 0xFFFF, 0x0005};
        return kWords[variant++ % 5];
    }
    uint8_t byte() {
        static const uint8_t kBytes[] = {0x5A, 0x05, 0x85, 0xFF, 0x10};
        return kBytes[variant++ % 5];
    }
};

std::vector<uint8_t> codeBytes(uint16_t opcode) {
    if (opcode > 0xFF) return {uint8_t(opcode >> 8), uint8_t(opcode)};
    return {uint8_t(opcode)};
}

void addIndexed(Program& p, uint16_t opcode, uint8_t postbyte) {
    std::vector<uint8_t> bytes = codeBytes(opcode);
    bytes.push_back(postbyte);
    const int extra = kPostbyteForms[postbyte].accepted ? kPostbyteForms[postbyte].operandLength : 0;
    const uint16_t w = p.word();
    if (extra == 1) bytes.push_back(uint8_t(w));
    if (extra == 2) bytes.insert(bytes.end(), {uint8_t(w >> 8), uint8_t(w)});
    p.add(bytes);
}

// Every accepted code with operands of several sizes and signs; all 256 postbytes where the form
// depends on them.
Program everyInstruction() {
    Program p;
    const char* kAllPostbytes[] = {"lda", "stx", "jmp", "leax", "cmpd", "sts", "cmps"};
    for (const Instruction& in : kInstructions) {
        if (!in.executed) continue;
        bool everyPostbyte = false;
        for (const char* name : kAllPostbytes) everyPostbyte |= std::strcmp(in.mnemonic, name) == 0;
        for (AddressMode mode : kAddressModes) {
            const uint16_t opcode = opcodeIn(in, mode);
            if (opcode == kNone) continue;
            const std::vector<uint8_t> code = codeBytes(opcode);
            auto with = [&](std::vector<uint8_t> operand) {
                std::vector<uint8_t> bytes = code;
                bytes.insert(bytes.end(), operand.begin(), operand.end());
                p.add(bytes);
            };
            switch (mode) {
                case AddressMode::Indexed:
                    if (everyPostbyte) {
                        for (int pb = 0; pb < 256; ++pb) addIndexed(p, opcode, uint8_t(pb));
                    } else {
                        for (uint8_t pb : {0x05, 0x1B, 0x84, 0xA8, 0xD9, 0xF3, 0x8C, 0x9D, 0x9F, 0x87})
                            addIndexed(p, opcode, pb);
                    }
                    break;
                case AddressMode::Register:
                    for (int pb = 0; pb < 256; ++pb) with({uint8_t(pb)});
                    break;
                case AddressMode::Inherent: with({}); break;
                case AddressMode::Direct: with({0x12}); break;
                default:
                    for (int v = 0; v < 2; ++v) {
                        const uint16_t w = p.word();
                        if (operandSize(in, mode) == 1)
                            with({p.byte()});
                        else
                            with({uint8_t(w >> 8), uint8_t(w)});
                    }
            }
        }
    }
    // Every code the processor refuses, on each page.
    for (int page = 0; page < 3; ++page)
        for (int op = 0; op < 256; ++op) {
            if (page == 0 && (op == 0x10 || op == 0x11)) continue;
            std::vector<uint8_t> bytes;
            if (page > 0) bytes.push_back(uint8_t(0x0F + page));
            bytes.push_back(uint8_t(op));
            if (hasPostbyte(uint32_t(op))) bytes.push_back(0x00);  // refused by EXG and TFR too
            Memory memory;
            for (std::size_t i = 0; i < bytes.size(); ++i) memory.bytes[i] = bytes[i];
            Cpu cpu(memory);
            if (!isAccepted(decodeInstruction(cpu).code)) p.add(bytes);
        }
    return p;
}

struct Line {
    unsigned at;
    std::vector<uint8_t> bytes;
    std::string text;
};

// "aaaa  hh hh hh hh hh  text" lines, the prompts taken off.
std::vector<Line> disassembly(const std::string& out) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        std::string l = out.substr(start, end - start);
        start = end + 1;
        while (l.rfind("> ", 0) == 0) l = l.substr(2);
        if (l.size() < 23 || l[4] != ' ' || l[5] != ' ') continue;
        Line line{unsigned(std::stoul(l.substr(0, 4), nullptr, 16)), {}, l.substr(22)};
        for (std::size_t i = 6; i + 2 <= 21 && l[i] != ' '; i += 3)
            line.bytes.push_back(uint8_t(std::stoul(l.substr(i, 2), nullptr, 16)));
        lines.push_back(line);
    }
    return lines;
}

TEST_F(SessionFixture, DisassemblyAssemblesToTheSameBytes) {
    const Program p = everyInstruction();
    ASSERT_LT(p.at, 0x8000u) << "the cases must fit the user area";
    const unsigned end = (p.at + 15) & ~15u;
    writeFile("cases.obj", testing::objectText(p.image, kStart, end));

    // Lines u will print: one per instruction the processor accepts, one per other byte.
    unsigned lineCount = 0;
    for (unsigned at = kStart; at < p.at; ++lineCount) {
        Memory memory;
        memory.bytes = p.image;
        Cpu cpu(memory);
        cpu.PC = uint16_t(at);
        const DecodedInstruction d = decodeInstruction(cpu);
        at = isAccepted(d.code) ? cpu.PC : at + 1;
    }
    std::string input = "S cases.obj\nu 1000\n";
    for (unsigned shown = 16; shown < lineCount; shown += 16) input += "u\n";
    const std::vector<Line> lines = disassembly(run(input + "Q\n"));
    ASSERT_GE(lines.size(), std::size_t(lineCount));

    // Each line shows the bytes it stands for; the refused codes, and only they, are fcb.
    std::size_t next = 0;
    std::string source;
    for (const Line& l : lines) {
        if (l.at >= p.at) break;
        for (std::size_t i = 0; i < l.bytes.size(); ++i)
            ASSERT_EQ(l.bytes[i], p.image[l.at + i]) << l.text << " at " << std::hex << l.at;
        if (next < p.cases.size() && p.cases[next].at == l.at) {
            const Case& c = p.cases[next++];
            SCOPED_TRACE(l.text);
            EXPECT_EQ(l.text.rfind("fcb", 0) != 0, c.accepted) << std::hex << l.at;
            if (c.accepted) {
                EXPECT_EQ(l.bytes.size(), c.length) << std::hex << l.at;
            }
        }
        char org[32];
        std::snprintf(org, sizeof org, "        ORG     $%04x\n", l.at);
        source += org + std::string("        ") + l.text + "\n";
    }
    EXPECT_EQ(next, p.cases.size()) << "a case did not start a line of u";

    writeFile("again.asm", source);
    ASSERT_EQ(assemble("again.asm"), 0) << readFile("asm.out");
    Image again{};
    testing::loadObjectText(readFile("again.obj"), again);
    for (unsigned at = kStart; at < p.at; ++at) ASSERT_EQ(again[at], p.image[at]) << "at " << std::hex << at;
}

}  // namespace
}  // namespace ferrox
