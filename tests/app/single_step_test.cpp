// The monitor's single step against the processor: thousands of random instructions of every kind,
// each stepped with t in the real ferrox from registers set with m, and the same instruction executed
// by the processor model from the same registers and memory. t must stop where the processor goes,
// with the registers the processor leaves. n must do the same, but over a call: there the called
// address holds an RTS, and n stops where the processor is after the call and the RTS.
//
// Each instruction has a 256-byte page of its own: its code at the start, every register that
// addresses memory pointing into the page, every byte of the page equal to the page number (so any
// word read there, a pointer or a pulled PC, points into the page too), and the direct page set to
// it. Whatever one instruction writes, its stack and the stop's own SWI frame included, stays in its
// page, so ferrox's memory and the model's agree wherever an instruction reads.
#include <cstring>
#include <optional>
#include <random>
#include <set>
#include <sstream>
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

struct Registers {
    uint8_t cc = 0, a = 0, b = 0, dp = 0;
    uint16_t x = 0, y = 0, u = 0, pc = 0, s = 0;
};

struct StepCase {
    std::vector<uint8_t> code;
    Registers before;
    bool call = false;  // JSR, BSR, LBSR
};

// The pages the cases use: the user area and the free memory above the terminal cells, below the
// monitor (page 0x10 holds the SWI that first stops a program).
std::vector<int> casePages() {
    std::vector<int> pages;
    for (int p = 0x11; p <= 0xCF; ++p)
        if (p != 0x80) pages.push_back(p);
    return pages;
}

bool changesFlow(const Instruction& in) {
    const Kind k = in.semantics.kind;
    if (k == Kind::ShortBranch || k == Kind::LongBranch || k == Kind::RegisterPair || k == Kind::RegisterList)
        return true;
    for (const char* name : {"jmp", "jsr", "rts", "rti", "swi", "swi2", "swi3"})
        if (std::strcmp(in.mnemonic, name) == 0) return true;
    return false;
}

struct Generator {
    std::mt19937 random{6809};
    std::vector<std::pair<const Instruction*, AddressMode>> all, flow;
    std::vector<std::vector<uint8_t>> refused;
    std::set<std::pair<const Instruction*, AddressMode>> made;

    Generator() {
        for (const Instruction& in : kInstructions)
            for (AddressMode mode : kAddressModes) {
                if (!runs(in, opcodeIn(in, mode))) continue;
                all.push_back({&in, mode});
                if (changesFlow(in)) flow.push_back({&in, mode});
            }
        for (int page = 0; page < 3; ++page)
            for (int op = 0; op < 256; ++op) {
                if (page == 0 && (op == 0x10 || op == 0x11)) continue;
                std::vector<uint8_t> code;
                if (page > 0) code.push_back(uint8_t(0x0F + page));
                code.push_back(uint8_t(op));
                Memory memory;
                for (std::size_t i = 0; i < code.size(); ++i) memory.bytes[i] = code[i];
                Cpu cpu(memory);
                if (!isAccepted(decodeInstruction(cpu).code)) refused.push_back(code);
            }
    }

    int in(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    void word(std::vector<uint8_t>& code, int value) {
        code.push_back(uint8_t(value >> 8));
        code.push_back(uint8_t(value));
    }

    // An EXG/TFR postbyte: half of them with PC. Never D into S: S must stay in the page.
    uint8_t pair() {
        for (;;) {
            uint8_t pb = uint8_t(in(0, 255));
            if (in(0, 1)) {
                const int other = in(0, 4);
                pb = uint8_t(in(0, 1) ? 0x50 | other : other << 4 | 5);
            }
            const int hi = pb >> 4, lo = pb & 15;
            if ((hi == 0 && lo == 4) || (hi == 4 && lo == 0)) continue;
            return pb;
        }
    }

    StepCase make(int page) {
        const int base = page << 8;
        StepCase c;
        Registers& r = c.before;
        r.pc = uint16_t(base);
        r.x = uint16_t(base + in(0x40, 0xC0));
        r.y = uint16_t(base + in(0x40, 0xC0));
        r.u = uint16_t(base + in(0x40, 0xC0));
        r.s = uint16_t(base + in(0xC0, 0xE0));
        const int d = in(-16, 15);  // small enough for D,R and A,R and B,R offsets
        r.a = uint8_t(d >> 8);
        r.b = uint8_t(d);
        r.dp = uint8_t(page);
        r.cc = uint8_t(in(0, 255));

        const int kind = in(0, 99);
        if (kind >= 94) {
            c.code = refused[std::size_t(in(0, int(refused.size()) - 1))];
            return c;
        }
        const auto& pool = kind < 45 ? flow : all;
        const auto [row, mode] = pool[std::size_t(in(0, int(pool.size()) - 1))];
        made.insert({row, mode});
        c.call = row->semantics.flow == Flow::Call;
        const uint16_t opcode = opcodeIn(*row, mode);
        if (opcode > 0xFF) c.code.push_back(uint8_t(opcode >> 8));
        c.code.push_back(uint8_t(opcode));
        std::vector<uint8_t>& code = c.code;
        switch (mode) {
            case AddressMode::Immediate:
                if (std::strcmp(row->mnemonic, "lds") == 0) {  // S must stay in the page
                    word(code, base + in(0x40, 0xE0));
                    break;
                }
                [[fallthrough]];
            case AddressMode::Relative:
                for (int i = 0; i < operandSize(*row, mode); ++i) code.push_back(uint8_t(in(0, 255)));
                break;
            case AddressMode::Direct: code.push_back(uint8_t(in(0x20, 0xFF))); break;
            case AddressMode::Extended: word(code, base + in(0x20, 0xFF)); break;
            case AddressMode::Register:
                code.push_back(row->semantics.kind == Kind::RegisterPair ? pair() : uint8_t(in(0, 255)));
                break;
            case AddressMode::Indexed: {
                const uint8_t pb = uint8_t(in(0, 255));
                code.push_back(pb);
                if (!(pb & 0x80) || !kPostbyteForms[pb].accepted) break;
                const int end = int(code.size()) + kPostbyteForms[pb].operandLength;
                switch (pb & 0x0F) {
                    case 0x8: code.push_back(uint8_t(in(-31, 31))); break;
                    case 0x9: word(code, in(-31, 31)); break;
                    case 0xC: code.push_back(uint8_t(in(0x20, 0x70))); break;
                    case 0xD: word(code, in(0x20, 0xF0) - end); break;
                    case 0xF: word(code, base + in(0x20, 0xFF)); break;
                    default: break;
                }
                break;
            }
            default: break;
        }
        return c;
    }
};

Registers fromCpu(const Cpu& cpu) {
    return {packCC(cpu), cpu.A, cpu.B, cpu.DP, cpu.X, cpu.Y, cpu.U, cpu.PC, cpu.S};
}

std::string hex(unsigned v, int digits) {
    char s[8];
    std::snprintf(s, sizeof s, "%0*x", digits, v);
    return s;
}

std::string show(const Registers& r) {
    return "pc=" + hex(r.pc, 4) + " a=" + hex(r.a, 2) + " b=" + hex(r.b, 2) + " x=" + hex(r.x, 4) +
           " y=" + hex(r.y, 4) + " u=" + hex(r.u, 4) + " s=" + hex(r.s, 4) + " dp=" + hex(r.dp, 2) +
           " cc=" + hex(r.cc, 2);
}

// m line that sets the kept registers, in their order in memory.
std::string setKept(const Registers& r) {
    std::string line = "m 0040 ";
    const int bytes[] = {r.cc,       r.a,      r.b,        r.dp,      r.x >> 8,    r.x & 0xFF, r.y >> 8,
                         r.y & 0xFF, r.u >> 8, r.u & 0xFF, r.pc >> 8, r.pc & 0xFF, r.s >> 8,   r.s & 0xFF};
    for (int b : bytes) line += " " + hex(unsigned(b), 2);
    return line + "\n";
}

Registers stateAfter(Memory& model, const Registers& r, std::ostream& refusals) {
    Cpu cpu(model);
    cpu.console = &refusals;
    unpackCC(cpu, r.cc);
    cpu.A = r.a, cpu.B = r.b, cpu.DP = r.dp, cpu.X = r.x, cpu.Y = r.y, cpu.U = r.u, cpu.S = r.s;
    cpu.PC = r.pc;
    dec_exec(cpu, decodeInstruction(cpu));
    return fromCpu(cpu);
}

// Where a call goes, when an RTS put there can bring it back without touching anything the step reads
// or writes: in the case's page, clear of its code, of the return address and of the stop's SWI frame.
// A call the processor refuses (a JSR with a refused postbyte) is no call: n steps it as t does.
std::optional<uint16_t> rtsPlace(StepCase& c, int page) {
    Memory memory;
    std::memset(&memory.bytes[std::size_t(page) << 8], page, 256);
    std::copy(c.code.begin(), c.code.end(), memory.bytes.begin() + (page << 8));
    std::ostringstream ignored;
    const Registers after = stateAfter(memory, c.before, ignored);
    if (after.s != uint16_t(c.before.s - 2)) {
        c.call = false;
        return std::nullopt;
    }
    const int target = after.pc, base = page << 8;
    const int next = base + int(c.code.size());
    if (target >> 8 != page || target <= next || (target >= c.before.s - 14 && target < c.before.s))
        return std::nullopt;
    return uint16_t(target);
}

// Steps every case with `command` (t or n) in ferrox and in the processor model, and compares.
void stepAgainstTheModel(SessionFixture& session, const char* command) {
    auto readFile = [&](const std::string& name) { return session.readFile(name); };
    auto writeFile = [&](const std::string& name, const std::string& text) { session.writeFile(name, text); };
    const std::filesystem::path& folder = session.folder;
    const bool over = std::string(command) == "n";
    std::size_t callsRunOver = 0;
    constexpr int kBatches = 16;
    const std::vector<int> pages = casePages();
    Generator generator;

    Memory model;
    ASSERT_GT(testing::loadObjectText(readFile("kernrom.obj"), model.bytes), 0);
    std::ostringstream refusals;  // the model's lines for refused codes; ferrox prints its own
    std::vector<std::string> expected, stepped;
    std::string input = "m 1000  3f\ng 1000\n";  // the program's own SWI: now it is stopped

    for (int batch = 0; batch < kBatches; ++batch) {
        Image image{};
        std::vector<StepCase> cases;
        std::vector<std::optional<uint16_t>> returns;
        for (int page : pages) {
            std::memset(&image[std::size_t(page) << 8], page, 256);
            cases.push_back(generator.make(page));
            std::copy(cases.back().code.begin(), cases.back().code.end(), image.begin() + (page << 8));
            returns.push_back(over && cases.back().call ? rtsPlace(cases.back(), page) : std::nullopt);
            if (returns.back()) image[*returns.back()] = 0x39;
        }
        const std::string name = "batch" + std::to_string(batch) + ".obj";
        writeFile(name,
                  testing::objectText(image, unsigned(pages.front()) << 8, unsigned(pages.back() + 1) << 8));
        std::copy(image.begin() + (pages.front() << 8), image.begin() + ((pages.back() + 1) << 8),
                  model.bytes.begin() + (pages.front() << 8));
        input += "S " + name + "\n";

        for (std::size_t k = 0; k < cases.size(); ++k) {
            const StepCase& c = cases[k];
            if (over && c.call && !returns[k]) continue;  // its call could not be brought back
            if (over && c.call) ++callsRunOver;
            input += setKept(c.before) + command + "\n";
            const Registers& r = c.before;
            Registers after = stateAfter(model, r, refusals);
            if (over && c.call) after = stateAfter(model, after, refusals);  // the RTS
            // The stop after a run instruction is an SWI, which stacks CC with E set.
            after.cc &= 0x7F;
            std::string code;
            for (uint8_t b : c.code) code += hex(b, 2);
            expected.push_back(code + " from " + show(r) + "\n  -> " + show(after));
            stepped.push_back(code + " from " + show(r) + "\n  -> ");
        }
    }

    // A step that went astray would run on through the pages: its output is cut short.
    writeFile("session.in", input + "Q\n");
    const std::string shell = "cd '" + folder.string() +
                              "' && timeout 60 '" FERROX_BINARY
                              "' < session.in 2>&1 | head -c 4000000 > session.out";
    ASSERT_EQ(std::system(shell.c_str()), 0);
    const std::string out = readFile("session.out");
    std::size_t at = 0, n = 0;
    for (; (at = out.find("stp pc=", at)) != std::string::npos; ++n) {
        const std::size_t end = out.find('\n', at);
        Registers r;
        unsigned v[9];
        ASSERT_EQ(std::sscanf(out.c_str() + at, "stp pc=%x a=%x b=%x x=%x y=%x u=%x s=%x dp=%x cc=%x", &v[0],
                              &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]),
                  9)
            << out.substr(at, end - at);
        r = {uint8_t(v[8] & 0x7F), uint8_t(v[1]),  uint8_t(v[2]),  uint8_t(v[7]), uint16_t(v[3]),
             uint16_t(v[4]),       uint16_t(v[5]), uint16_t(v[0]), uint16_t(v[6])};
        ASSERT_LT(n, expected.size()) << "more stops than steps";
        // Stops are matched to steps in order, so after a wrong one the rest would not line up.
        ASSERT_EQ(stepped[n] + show(r), expected[n])
            << "step " << n << ", after:\n"
            << out.substr(at > 300 ? at - 300 : 0, std::min<std::size_t>(at, 300));
        at = end;
    }
    EXPECT_EQ(n, expected.size()) << "every step stops once";
    if (over) {
        EXPECT_GT(callsRunOver, 50u) << "too few calls were run over to tell";
    }
    for (const auto& [row, mode] : generator.flow)
        EXPECT_EQ(generator.made.count({row, mode}), 1u) << row->mnemonic << " was never stepped";
}

TEST_F(SessionFixture, StepStopsWhereTheProcessorGoes) { stepAgainstTheModel(*this, "t"); }

TEST_F(SessionFixture, StepOverStopsWhereTheCallReturns) { stepAgainstTheModel(*this, "n"); }

}  // namespace
}  // namespace ferrox
