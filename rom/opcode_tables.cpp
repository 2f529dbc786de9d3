// Writes opcodes.inc, the monitor's tables of the instruction set for its disassembler (u) and its single
// step (t), from the processor's own instruction table, so that the monitor knows exactly the codes the
// processor runs. Run by the build before the monitor is assembled:  ferrox-rom-tables OUT.inc
#include <cstdio>
#include <cstring>
#include <string>

#include "core/hex_text.h"
#include "core/instruction_cycle.h"
#include "core/instruction_table.h"
#include "core/registers.h"
#include "formats/output_file.h"

namespace ferrox {
namespace {

// How the monitor reads an entry's operand (low nibble of the second byte). The numbers are the
// monitor's own; rom/disasm.inc names them.
enum Form : int {
    kNotAccepted = 0,  // the processor takes the code byte(s) alone
    kInherent = 1,
    kImmediate8 = 2,
    kImmediate16 = 3,
    kDirect = 4,
    kIndexed = 5,
    kExtended = 6,
    kRelative8 = 7,
    kRelative16 = 8,
    kRegisterPair = 9,
    kListOnS = 10,                  // bit 6 of the list is U
    kListOnU = 11,                  // bit 6 of the list is S
    kNotAcceptedWithPostbyte = 15,  // the processor takes a postbyte after the code too
};

// Where the instruction sends PC (high nibble): what t has to work out instead of running it.
enum StepFlow : int {
    kPlain = 0,  // on to the next instruction
    kConditional = 1,
    kAlways = 2,
    kCall = 3,
    kJump = 4,
    kJumpToSubroutine = 5,
    kReturn = 6,
    kReturnFromInterrupt = 7,
    kPullS = 8,
    kPullU = 9,
    kSwi = 10,
    kSwi2 = 11,
    kSwi3 = 12,
    kExchange = 13,
    kTransfer = 14,
};

struct Entry {
    int mnemonic = 0;  // 0: not accepted
    int form = kNotAccepted;
    int flow = kPlain;
};

int formOf(const Instruction& in, AddressMode mode) {
    const Semantics& s = in.semantics;
    switch (mode) {
        case AddressMode::Immediate: return operandSize(in, mode) == 2 ? kImmediate16 : kImmediate8;
        case AddressMode::Direct: return kDirect;
        case AddressMode::Indexed: return kIndexed;
        case AddressMode::Extended: return kExtended;
        case AddressMode::Inherent: return kInherent;
        case AddressMode::Relative: return s.kind == Kind::LongBranch ? kRelative16 : kRelative8;
        default:
            if (s.kind == Kind::RegisterPair) return kRegisterPair;
            return s.stack == Stack::U ? kListOnU : kListOnS;
    }
}

int flowOf(const Instruction& in) {
    const Semantics& s = in.semantics;
    switch (s.flow) {
        case Flow::FallsThrough: return kPlain;
        case Flow::Branch: return kConditional;
        case Flow::Jump: return isBranch(s.kind) ? kAlways : kJump;
        case Flow::Call: return isBranch(s.kind) ? kCall : kJumpToSubroutine;
        case Flow::Return: return kReturn;
        case Flow::ReturnFromInterrupt: return kReturnFromInterrupt;
        case Flow::SoftwareInterrupt:
            switch (s.vector) {
                case 0xFFFA: return kSwi;
                case 0xFFF4: return kSwi2;
                default: return kSwi3;
            }
        case Flow::Pull: return s.stack == Stack::U ? kPullU : kPullS;
        case Flow::Exchange: return kExchange;
        case Flow::Transfer: return kTransfer;
    }
    return kPlain;
}

std::string spelling(const Instruction& in) {
    const char* slash = std::strchr(in.mnemonic, '/');
    return slash ? std::string(in.mnemonic, slash) : std::string(in.mnemonic);
}

void writeBytes(std::FILE* out, const char* label, const int* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (i % 16 == 0)
            std::fprintf(out, i == 0 ? "%-8sFCB     " : "\n        FCB     ", i == 0 ? label : "");
        std::fprintf(out, "%s$%s", i % 16 ? "," : "", hex::text(uint32_t(values[i] & 0xFF), 2).c_str());
    }
    std::fprintf(out, "\n");
}

bool writeTables(std::FILE* out) {
    Entry pages[3][256];
    for (int page = 0; page < 3; ++page)
        for (int op = 0; op < 256; ++op)
            pages[page][op].form = hasPostbyte(uint32_t(op)) ? kNotAcceptedWithPostbyte : kNotAccepted;

    std::fprintf(out,
                 "* opcodes.inc - written by the build from the processor's instruction table; do not edit.\n"
                 "*\n* Mnemonics, five characters each; number 0 is fcb.\nMNEMS   FCC     \"fcb  \"\n");
    for (std::size_t row = 0; row < kInstructionCount; ++row) {
        const Instruction& in = kInstructions[row];
        const std::string name = spelling(in);
        if (name.size() > 5) {
            std::fprintf(stderr, "mnemonic %s is longer than five characters\n", name.c_str());
            return false;
        }
        std::fprintf(out, "        FCC     \"%-5s\"\n", name.c_str());
        for (AddressMode mode : kAddressModes) {
            const uint16_t opcode = opcodeIn(in, mode);
            if (!runs(in, opcode)) continue;
            const int page = opcode > 0xFF ? (opcode >> 8) - 0x0F : 0;
            pages[page][opcode & 0xFF] = {int(row) + 1, formOf(in, mode), flowOf(in)};
        }
    }

    std::fprintf(out,
                 "\n* Per page (codes, then the codes after $10, then after $11), two bytes a code: the\n"
                 "* mnemonic number (0: the processor does not accept the code) and flow * 16 + form.\n");
    const char* labels[3] = {"PAGE1", "PAGE2", "PAGE3"};
    for (int page = 0; page < 3; ++page) {
        int bytes[512];
        for (int op = 0; op < 256; ++op) {
            bytes[2 * op] = pages[page][op].mnemonic;
            bytes[2 * op + 1] = pages[page][op].flow << 4 | pages[page][op].form;
        }
        writeBytes(out, labels[page], bytes, 512);
    }

    int postbytes[256], pairs[256];
    for (int pb = 0; pb < 256; ++pb) {
        const PostbyteForm& f = kPostbyteForms[pb];
        postbytes[pb] = f.accepted ? f.operandLength : 0xFF;
        pairs[pb] = isRegisterPair(uint8_t(pb)) ? 1 : 0;
    }
    std::fprintf(
        out, "\n* Indexed postbytes: the operand bytes that follow, or $ff when the form does not exist.\n");
    writeBytes(out, "POSTBYT", postbytes, 256);
    std::fprintf(out, "\n* EXG/TFR postbytes: 1 when they name two registers the processor exchanges.\n");
    writeBytes(out, "PAIRS", pairs, 256);
    return true;
}

}  // namespace
}  // namespace ferrox

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ferrox-rom-tables OUT.inc\n");
        return 2;
    }
    ferrox::OutputFile output;
    if (!ferrox::openOutputFile(output, argv[1])) {
        std::fprintf(stderr, "ferrox-rom-tables: could not write %s\n", argv[1]);
        return 1;
    }
    const bool written = ferrox::writeTables(output.file);
    if (!written) ferrox::abandonOutputFile(output);
    if (!written || !ferrox::finishOutputFile(output)) {
        std::fprintf(stderr, "ferrox-rom-tables: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
