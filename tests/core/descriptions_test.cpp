// The description texts that the execution log prints for every instruction: mnemonic, operand field
// and mode tag. The expected texts below are built from the 6809 opcode map as the data sheet lays it
// out (rows by high nibble, columns by low nibble) and from the indexed postbyte layout, not from the
// processor's own instruction table, so a slip in that table shows up here.
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/core/cpu_fixture.h"

namespace ferrox::testing {
namespace {

// ---------------------------------------------------------------------------------------------
// The opcode map, written out from the MC6809 data sheet.

enum class Mode { Immediate, Direct, Indexed, Extended, Inherent, Relative, RegisterPair, RegisterList };

struct Opcode {
    std::string mnemonic;
    Mode mode;
    bool wide = false;  // 16-bit immediate or long branch
};

// Read-modify-write on memory (rows 0x0, 0x6, 0x7), by low nibble; JMP sits in column 0xE.
constexpr std::array<const char*, 16> kMemoryOps = {
    "neg",     nullptr, nullptr, "com",   "lsr", nullptr, "ror", "asr",
    "asl/lsl", "rol",   "dec",   nullptr, "inc", "tst",   "jmp", "clr",
};
// The same operations on A (row 0x4) and B (row 0x5); the letter is appended.
constexpr std::array<const char*, 16> kAccumulatorOps = {
    "neg", nullptr, nullptr, "com",   "lsr", nullptr, "ror",   "asr",
    "asl", "rol",   "dec",   nullptr, "inc", "tst",   nullptr, "clr",
};
// Rows 0x8 to 0xB (A side) and 0xC to 0xF (B side), by low nibble.
constexpr std::array<const char*, 16> kColumnA = {
    "suba", "cmpa", "sbca", "subd", "anda", "bita", "lda", "sta",
    "eora", "adca", "ora",  "adda", "cmpx", "jsr",  "ldx", "stx",
};
constexpr std::array<const char*, 16> kColumnB = {
    "subb", "cmpb", "sbcb", "addd", "andb", "bitb", "ldb", "stb",
    "eorb", "adcb", "orb",  "addb", "ldd",  "std",  "ldu", "stu",
};
constexpr std::array<const char*, 16> kShortBranches = {
    "bra", "brn", "bhi", "bls", "bcc/bhs", "bcs/blo", "bne", "beq",
    "bvc", "bvs", "bpl", "bmi", "bge",     "blt",     "bgt", "ble",
};
// Page 2, 0x21 to 0x2F (long BRA is 0x16 on page 1, not 0x1020).
constexpr std::array<const char*, 16> kLongBranches = {
    nullptr, "lbrn", "lbhi", "lbls", "lbcc/lbhs", "lbcs/lblo", "lbne", "lbeq",
    "lbvc",  "lbvs", "lbpl", "lbmi", "lbge",      "lblt",      "lbgt", "lble",
};

// The mode of a row of the memory-operand columns: 0x8/0xC immediate, 0x9/0xD direct, 0xA/0xE
// indexed, 0xB/0xF extended.
Mode columnMode(int high) {
    switch (high & 3) {
        case 0: return Mode::Immediate;
        case 1: return Mode::Direct;
        case 2: return Mode::Indexed;
        default: return Mode::Extended;
    }
}

Mode memoryRowMode(int high) {
    if (high == 0x0) return Mode::Direct;
    if (high == 0x6) return Mode::Indexed;
    return Mode::Extended;
}

std::optional<Opcode> pageOne(uint8_t op) {
    const int high = op >> 4, low = op & 0x0F;
    switch (high) {
        case 0x0:
        case 0x6:
        case 0x7:
            if (!kMemoryOps[low]) return std::nullopt;
            return Opcode{kMemoryOps[low], memoryRowMode(high)};
        case 0x4:
        case 0x5:
            if (!kAccumulatorOps[low]) return std::nullopt;
            return Opcode{std::string(kAccumulatorOps[low]) + (high == 0x4 ? "a" : "b"), Mode::Inherent};
        case 0x1:
            switch (op) {
                case 0x12: return Opcode{"nop", Mode::Inherent};
                case 0x16: return Opcode{"lbra", Mode::Relative, true};
                case 0x17: return Opcode{"lbsr", Mode::Relative, true};
                case 0x1A: return Opcode{"orcc", Mode::Immediate};
                case 0x1C: return Opcode{"andcc", Mode::Immediate};
                case 0x1D: return Opcode{"sex", Mode::Inherent};
                case 0x1E: return Opcode{"exg", Mode::RegisterPair};
                case 0x1F: return Opcode{"tfr", Mode::RegisterPair};
                default: return std::nullopt;  // prefixes, SYNC, DAA and holes
            }
        case 0x2: return Opcode{kShortBranches[low], Mode::Relative};
        case 0x3:
            switch (op) {
                case 0x30: return Opcode{"leax", Mode::Indexed};
                case 0x31: return Opcode{"leay", Mode::Indexed};
                case 0x32: return Opcode{"leas", Mode::Indexed};
                case 0x33: return Opcode{"leau", Mode::Indexed};
                case 0x34: return Opcode{"pshs", Mode::RegisterList};
                case 0x35: return Opcode{"puls", Mode::RegisterList};
                case 0x36: return Opcode{"pshu", Mode::RegisterList};
                case 0x37: return Opcode{"pulu", Mode::RegisterList};
                case 0x39: return Opcode{"rts", Mode::Inherent};
                case 0x3A: return Opcode{"abx", Mode::Inherent};
                case 0x3B: return Opcode{"rti", Mode::Inherent};
                case 0x3D: return Opcode{"mul", Mode::Inherent};
                case 0x3F: return Opcode{"swi", Mode::Inherent};
                default: return std::nullopt;  // CWAI and holes
            }
        case 0x8:
        case 0x9:
        case 0xA:
        case 0xB: {
            const Mode mode = columnMode(high);
            if (mode == Mode::Immediate) {
                if (low == 0x7 || low == 0xF) return std::nullopt;  // no store to an immediate
                if (low == 0xD) return Opcode{"bsr", Mode::Relative};
            }
            return Opcode{kColumnA[low], mode,
                          mode == Mode::Immediate && (low == 0x3 || low == 0xC || low == 0xE)};
        }
        case 0xC:
        case 0xD:
        case 0xE:
        case 0xF: {
            const Mode mode = columnMode(high);
            if (mode == Mode::Immediate && (low == 0x7 || low == 0xD || low == 0xF)) return std::nullopt;
            return Opcode{kColumnB[low], mode,
                          mode == Mode::Immediate && (low == 0x3 || low == 0xC || low == 0xE)};
        }
        default: return std::nullopt;
    }
}

std::optional<Opcode> pageTwo(uint8_t op) {
    const int high = op >> 4, low = op & 0x0F;
    if (high == 0x2) {
        if (!kLongBranches[low]) return std::nullopt;
        return Opcode{kLongBranches[low], Mode::Relative, true};
    }
    if (op == 0x3F) return Opcode{"swi2", Mode::Inherent};
    if (high < 0x8) return std::nullopt;
    const Mode mode = columnMode(high);
    const bool immediate = mode == Mode::Immediate;
    if (high <= 0xB) {
        if (low == 0x3) return Opcode{"cmpd", mode, immediate};
        if (low == 0xC) return Opcode{"cmpy", mode, immediate};
        if (low == 0xE) return Opcode{"ldy", mode, immediate};
        if (low == 0xF && !immediate) return Opcode{"sty", mode};
        return std::nullopt;
    }
    if (low == 0xE) return Opcode{"lds", mode, immediate};
    if (low == 0xF && !immediate) return Opcode{"sts", mode};
    return std::nullopt;
}

std::optional<Opcode> pageThree(uint8_t op) {
    const int high = op >> 4, low = op & 0x0F;
    if (op == 0x3F) return Opcode{"swi3", Mode::Inherent};
    if (high < 0x8 || high > 0xB) return std::nullopt;
    const Mode mode = columnMode(high);
    const bool immediate = mode == Mode::Immediate;
    if (low == 0x3) return Opcode{"cmpu", mode, immediate};
    if (low == 0xC) return Opcode{"cmps", mode, immediate};
    return std::nullopt;
}

// page 0: no prefix; 1: prefix 0x10; 2: prefix 0x11.
std::optional<Opcode> opcodeOf(int page, uint8_t op) {
    if (page == 0) return pageOne(op);
    if (page == 1) return pageTwo(op);
    return pageThree(op);
}

// ---------------------------------------------------------------------------------------------
// Operand fields and mode tags.

struct Ending {
    std::string field, tag;
};

const std::string kIdeographicSpace = "\x81\x40";

// The indexed form of a postbyte: bit 7 clear is the 5-bit offset; otherwise bits 6-5 pick the
// register, bit 4 is the indirect bit and the low nibble the form.
std::optional<Ending> indexedEnding(uint8_t postbyte) {
    const std::string r(1, "XYUS"[(postbyte >> 5) & 3]);
    if ((postbyte & 0x80) == 0) return Ending{"n," + r, "Indexed (Non Ind.) Con.5-Ofs"};
    if (postbyte == 0x9F) return Ending{"[$hhhh]", "Extended Indirect"};

    const bool indirect = postbyte & 0x10;
    const bool registerFieldX = (postbyte & 0x60) == 0;
    std::string field, form;
    switch (postbyte & 0x0F) {
        case 0x0: field = "," + r + "+", form = "Auto Inc +1"; break;
        case 0x1: field = "," + r + "++", form = "Auto Inc +2"; break;
        case 0x2: field = ",-" + r, form = "Auto Dec -1"; break;
        case 0x3: field = ",--" + r, form = "Auto Dec -2"; break;
        case 0x4:
            field = indirect ? "[," + r + "]" + kIdeographicSpace + "/ [" + r + "] / [0," + r + "]"
                             : "," + r + kIdeographicSpace + "/ " + r + " / 0," + r;
            form = "0-Ofs";
            break;
        case 0x5: field = "B," + r, form = "B-Ofs"; break;
        case 0x6: field = "A," + r, form = "A-Ofs"; break;
        case 0x8: field = "n," + r, form = "Con.8-Ofs"; break;
        case 0x9: field = "n," + r, form = "Con.16-Ofs"; break;
        case 0xB: field = "D," + r, form = "D-Ofs"; break;
        case 0xC:
            if (!registerFieldX) return std::nullopt;
            field = "n,PCR", form = "PCR8-Ofs";
            break;
        case 0xD:
            if (!registerFieldX) return std::nullopt;
            field = "n,PCR", form = "PCR16-Ofs";
            break;
        default: return std::nullopt;  // 0x7, 0xA, 0xE, and 0xF except 0x9F
    }
    const int low = postbyte & 0x0F;
    if (!indirect) return Ending{field, "Indexed (Non Ind.) " + form};
    if (low == 0x0 || low == 0x2) return std::nullopt;  // no [,R+] or [,-R]
    if (low == 0x4) return Ending{field, "Indexed Indirect " + form};
    return Ending{"[" + field + "]", "Indexed Indirect " + form};
}

// EXG/TFR: two different registers of the same width. 16-bit: D X Y U S PC (0-5); 8-bit: A B CC DP
// (8-0xB).
bool isRegisterPair(uint8_t postbyte) {
    const int from = postbyte >> 4, to = postbyte & 0x0F;
    auto wide = [](int r) { return r <= 5; };
    auto narrow = [](int r) { return r >= 8 && r <= 0xB; };
    return from != to && ((wide(from) && wide(to)) || (narrow(from) && narrow(to)));
}

// The three texts that do not follow the composition rule.
struct Departure {
    int page;
    uint8_t opcode;
    const char* text;
};
constexpr Departure kDepartures[] = {
    {0, 0xB6, "lda $hhhh (Extended (Non Ind.))"},
    {1, 0xDF, "sts M (Direct)"},
    {1, 0xFF, "sts M (Extended)"},
};

const std::set<std::string> kDashInherent = {"mul", "clra", "clrb", "inca", "incb"};

std::optional<std::string> expectedText(int page, uint8_t op, uint8_t postbyte) {
    const std::optional<Opcode> code = opcodeOf(page, op);
    if (!code) return std::nullopt;
    std::optional<Ending> ending;
    switch (code->mode) {
        case Mode::Immediate: ending = Ending{code->wide ? "#$hhhh" : "#$hh", "Immediate"}; break;
        case Mode::Direct: ending = Ending{"$hh", "Direct"}; break;
        case Mode::Extended: ending = Ending{"$hhhh", "Extended"}; break;
        case Mode::Relative: ending = Ending{code->wide ? "$hhhh" : "$hh", "Relative"}; break;
        case Mode::Inherent:
            ending = Ending{kDashInherent.count(code->mnemonic) ? "-" : "", "Inherent"};
            break;
        case Mode::RegisterPair:
            if (isRegisterPair(postbyte)) ending = Ending{"R0,R1", "Register"};
            break;
        case Mode::RegisterList: ending = Ending{"Rs", "Register"}; break;
        case Mode::Indexed: ending = indexedEnding(postbyte); break;
    }
    if (!ending) return std::nullopt;
    for (const Departure& d : kDepartures)
        if (d.page == page && d.opcode == op) return std::string(d.text);
    return code->mnemonic + " " + ending->field + " (" + ending->tag + ")";
}

bool takesPostbyte(Mode m) {
    return m == Mode::Indexed || m == Mode::RegisterPair || m == Mode::RegisterList;
}

// ---------------------------------------------------------------------------------------------
// Every code the processor can be handed: page, opcode and, for postbyte rows, every postbyte.

struct Composed {
    int page;
    uint8_t opcode;
    std::optional<uint8_t> postbyte;

    uint32_t code() const {
        uint32_t c = page == 0 ? opcode : uint32_t(0x0F + page) << 8 | opcode;
        if (postbyte) c = c << 8 | *postbyte;
        return c;
    }
    // Prefix, opcode, postbyte, then two operand bytes; codes with fewer operand bytes leave them unread.
    std::vector<uint8_t> bytes(uint8_t operandHigh, uint8_t operandLow) const {
        std::vector<uint8_t> b;
        if (page) b.push_back(uint8_t(0x0F + page));
        b.push_back(opcode);
        if (postbyte) b.push_back(*postbyte);
        b.push_back(operandHigh);
        b.push_back(operandLow);
        return b;
    }
};

std::vector<Composed> everyCode() {
    std::vector<Composed> all;
    for (int page = 0; page < 3; ++page) {
        for (int op = 0; op < 256; ++op) {
            if (page == 0 && isPagePrefix(uint32_t(op))) continue;
            if (hasPostbyte(uint32_t(op))) {
                for (int pb = 0; pb < 256; ++pb) all.push_back({page, uint8_t(op), uint8_t(pb)});
            } else {
                all.push_back({page, uint8_t(op), std::nullopt});
            }
        }
    }
    return all;
}

std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06x", unsigned(v));
    return buf;
}

// ---------------------------------------------------------------------------------------------

struct Descriptions : CpuFixture {
    static constexpr uint16_t kOrigin = 0x1000;

    // A quiet machine: index registers and stacks well away from the code, direct page 0. The
    // variant state sets every flag and moves the registers, so branches go the other way.
    void reset(bool variant) {
        memory.bytes.fill(0);
        cpu.A = variant ? 0xFF : 0x01;
        cpu.B = variant ? 0x80 : 0x02;
        cpu.DP = variant ? 0x40 : 0x00;
        cpu.X = variant ? 0xA000 : 0x2000;
        cpu.Y = variant ? 0xB000 : 0x3000;
        cpu.U = variant ? 0xC000 : 0x4000;
        cpu.S = variant ? 0xD000 : 0x5000;
        unpackCC(cpu, variant ? 0xFF : 0x00);
        cpu.description = 0;
    }

    std::string run(const std::vector<uint8_t>& bytes) {
        uint16_t a = kOrigin;
        for (uint8_t b : bytes) memory.bytes[a++] = b;
        cpu.PC = kOrigin;
        step();
        return description();
    }

    std::string runFresh(const std::vector<uint8_t>& bytes) {
        reset(false);
        return run(bytes);
    }
};

// Every accepted code, on every page and with every postbyte, names its instruction and form; the
// text is the same whatever the operand bytes and the register state.
TEST_F(Descriptions, EveryAcceptedCodeFollowsTheComposition) {
    struct Setting {
        bool variant;
        uint8_t high, low;
    };
    constexpr Setting kSettings[] = {{false, 0x00, 0x10}, {true, 0xFF, 0xF0}};

    int executed = 0;
    std::set<std::string> endings;
    for (const Composed& c : everyCode()) {
        const std::optional<std::string> expected = expectedText(c.page, c.opcode, c.postbyte.value_or(0));
        const bool accepted = isAccepted(c.code());
        if (accepted != expected.has_value()) {
            ADD_FAILURE() << "code " << hex(c.code()) << (accepted ? " accepted" : " refused")
                          << ", the opcode map says otherwise";
            continue;
        }
        if (!expected) continue;
        for (const Setting& s : kSettings) {
            reset(s.variant);
            const std::string text = run(c.bytes(s.high, s.low));
            ++executed;
            EXPECT_FALSE(text.empty()) << "code " << hex(c.code());
            EXPECT_EQ(text, *expected) << "code " << hex(c.code()) << (s.variant ? " (variant state)" : "");
            endings.insert(text.substr(text.find(' ')));
        }
    }
    EXPECT_GT(executed, 0);
    // Everything after the mnemonic: 81 indexed forms, ten other fields, and the three odd texts.
    EXPECT_EQ(endings.size(), 94u);
}

// One operation per masked code: the 32 five-bit offsets of a register share one, and so do the 256
// register lists of each push or pull.
TEST_F(Descriptions, AcceptedOperationsCountByMode) {
    std::map<Mode, std::set<uint32_t>> byMode;
    int unknown = 0;
    for (const Composed& c : everyCode()) {
        if (!isAccepted(c.code())) continue;
        const std::optional<Opcode> op = opcodeOf(c.page, c.opcode);
        if (!op || takesPostbyte(op->mode) != c.postbyte.has_value()) {
            ++unknown;
            continue;
        }
        byMode[op->mode].insert(maskedCode(c.code()));
    }
    EXPECT_EQ(unknown, 0);

    struct Row {
        const char* name;
        Mode mode;
        std::size_t operations;
    };
    constexpr Row kRows[] = {
        {"indexed (56 x 81)", Mode::Indexed, 56 * 81},
        {"direct", Mode::Direct, 52},
        {"extended", Mode::Extended, 52},
        {"immediate", Mode::Immediate, 34},
        {"relative", Mode::Relative, 34},
        {"inherent", Mode::Inherent, 31},
        {"exg/tfr", Mode::RegisterPair, 84},
        {"push/pull", Mode::RegisterList, 4},
    };
    std::size_t total = 0;
    for (const Row& r : kRows) {
        EXPECT_EQ(byMode[r.mode].size(), r.operations) << r.name;
        total += byMode[r.mode].size();
    }
    EXPECT_EQ(total, 4827u);
}

// The mode-by-mode counts of the opcode map above, so that a slip there cannot hide behind the same
// slip in the processor.
TEST(DescriptionOpcodeMap, InstructionsPerModeMatchTheDataSheet) {
    std::map<Mode, std::set<std::string>> mnemonics;
    std::map<Mode, int> opcodes;
    int wideImmediates = 0, longBranches = 0;
    for (int page = 0; page < 3; ++page) {
        for (int op = 0; op < 256; ++op) {
            if (page == 0 && (op == 0x10 || op == 0x11)) continue;
            const std::optional<Opcode> o = opcodeOf(page, uint8_t(op));
            if (!o) continue;
            mnemonics[o->mode].insert(o->mnemonic);
            ++opcodes[o->mode];
            if (o->wide) ++(o->mode == Mode::Immediate ? wideImmediates : longBranches);
        }
    }
    EXPECT_EQ(opcodes[Mode::Indexed], 56);
    EXPECT_EQ(opcodes[Mode::Direct], 52);
    EXPECT_EQ(opcodes[Mode::Extended], 52);
    EXPECT_EQ(opcodes[Mode::Immediate], 34);
    EXPECT_EQ(wideImmediates, 12);
    EXPECT_EQ(opcodes[Mode::Relative], 34);
    EXPECT_EQ(longBranches, 17);
    EXPECT_EQ(opcodes[Mode::Inherent], 31);
    EXPECT_EQ(opcodes[Mode::RegisterPair], 2);
    EXPECT_EQ(opcodes[Mode::RegisterList], 4);

    const std::set<std::string> kIndexed = {
        "lda",  "ldb",  "ldd",  "ldx",  "ldy",  "ldu",  "lds",  "sta",  "stb",  "std",     "stx",  "sty",
        "stu",  "sts",  "adda", "addb", "addd", "adca", "adcb", "suba", "subb", "subd",    "sbca", "sbcb",
        "cmpa", "cmpb", "cmpd", "cmpx", "cmpy", "cmpu", "cmps", "anda", "andb", "ora",     "orb",  "eora",
        "eorb", "bita", "bitb", "clr",  "inc",  "dec",  "tst",  "com",  "neg",  "asl/lsl", "asr",  "lsr",
        "rol",  "ror",  "leax", "leay", "leau", "leas", "jsr",  "jmp",
    };
    std::set<std::string> kDirect = kIndexed;
    for (const char* lea : {"leax", "leay", "leau", "leas"}) kDirect.erase(lea);
    EXPECT_EQ(mnemonics[Mode::Indexed], kIndexed);
    EXPECT_EQ(mnemonics[Mode::Direct], kDirect);
    EXPECT_EQ(mnemonics[Mode::Extended], kDirect);
    EXPECT_EQ(mnemonics[Mode::Inherent],
              (std::set<std::string>{"deca", "decb", "tsta", "tstb", "coma", "comb", "nega", "negb",
                                     "asla", "aslb", "asra", "asrb", "lsra", "lsrb", "rola", "rolb",
                                     "rora", "rorb", "abx",  "sex",  "swi",  "swi2", "swi3", "rti",
                                     "rts",  "nop",  "mul",  "clra", "clrb", "inca", "incb"}));
}

// ---------------------------------------------------------------------------------------------

struct TextCase {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string text;
};

void expectTexts(Descriptions& t, const std::vector<TextCase>& cases) {
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(t.runFresh(c.bytes), c.text);
    }
}

// The zero-offset forms carry the two bytes 0x81 0x40 inside the text.
TEST_F(Descriptions, ZeroOffsetTextsCarryTheIdeographicSpace) {
    expectTexts(*this,
                {
                    {"lda ,X", {0xA6, 0x84}, "lda ,X\x81\x40/ X / 0,X (Indexed (Non Ind.) 0-Ofs)"},
                    {"lda ,Y", {0xA6, 0xA4}, "lda ,Y\x81\x40/ Y / 0,Y (Indexed (Non Ind.) 0-Ofs)"},
                    {"lda ,U", {0xA6, 0xC4}, "lda ,U\x81\x40/ U / 0,U (Indexed (Non Ind.) 0-Ofs)"},
                    {"lda ,S", {0xA6, 0xE4}, "lda ,S\x81\x40/ S / 0,S (Indexed (Non Ind.) 0-Ofs)"},
                    {"lda [,X]", {0xA6, 0x94}, "lda [,X]\x81\x40/ [X] / [0,X] (Indexed Indirect 0-Ofs)"},
                    {"lda [,Y]", {0xA6, 0xB4}, "lda [,Y]\x81\x40/ [Y] / [0,Y] (Indexed Indirect 0-Ofs)"},
                    {"lda [,U]", {0xA6, 0xD4}, "lda [,U]\x81\x40/ [U] / [0,U] (Indexed Indirect 0-Ofs)"},
                    {"lda [,S]", {0xA6, 0xF4}, "lda [,S]\x81\x40/ [S] / [0,S] (Indexed Indirect 0-Ofs)"},
                    {"sts ,U", {0x10, 0xEF, 0xC4}, "sts ,U\x81\x40/ U / 0,U (Indexed (Non Ind.) 0-Ofs)"},
                    {"jmp [,S]", {0x6E, 0xF4}, "jmp [,S]\x81\x40/ [S] / [0,S] (Indexed Indirect 0-Ofs)"},
                });
}

// Exactly three texts leave the rule; their neighbours and STS in every other mode keep it.
TEST_F(Descriptions, OnlyLdaExtendedAndStsDirectExtendedDepart) {
    expectTexts(*this, {
                           {"lda extended", {0xB6, 0x12, 0x34}, "lda $hhhh (Extended (Non Ind.))"},
                           {"sts direct", {0x10, 0xDF, 0x40}, "sts M (Direct)"},
                           {"sts extended", {0x10, 0xFF, 0x12, 0x34}, "sts M (Extended)"},
                           {"ldb extended", {0xF6, 0x12, 0x34}, "ldb $hhhh (Extended)"},
                           {"sta extended", {0xB7, 0x12, 0x34}, "sta $hhhh (Extended)"},
                           {"lda direct", {0x96, 0x40}, "lda $hh (Direct)"},
                           {"lda [$hhhh]", {0xA6, 0x9F, 0x12, 0x34}, "lda [$hhhh] (Extended Indirect)"},
                           {"lds direct", {0x10, 0xDE, 0x40}, "lds $hh (Direct)"},
                           {"sty extended", {0x10, 0xBF, 0x12, 0x34}, "sty $hhhh (Extended)"},
                           {"stu direct", {0xDF, 0x40}, "stu $hh (Direct)"},
                           {"sts ,S++", {0x10, 0xEF, 0xE1}, "sts ,S++ (Indexed (Non Ind.) Auto Inc +2)"},
                           {"sts n,X", {0x10, 0xEF, 0x05}, "sts n,X (Indexed (Non Ind.) Con.5-Ofs)"},
                           {"sts [$hhhh]", {0x10, 0xEF, 0x9F, 0x12, 0x34}, "sts [$hhhh] (Extended Indirect)"},
                       });
}

TEST_F(Descriptions, FieldsAndMnemonicsOfTheDataSheetExamples) {
    expectTexts(
        *this,
        {
            // 5-bit offsets: the offset value plays no part, a zero offset stays a 5-bit form.
            {"lda 5,X", {0xA6, 0x05}, "lda n,X (Indexed (Non Ind.) Con.5-Ofs)"},
            {"lda -16,X", {0xA6, 0x10}, "lda n,X (Indexed (Non Ind.) Con.5-Ofs)"},
            {"lda 5,S", {0xA6, 0x65}, "lda n,S (Indexed (Non Ind.) Con.5-Ofs)"},
            {"lda 0,X as 5-bit", {0xA6, 0x00}, "lda n,X (Indexed (Non Ind.) Con.5-Ofs)"},
            // Inherent: two spaces for an empty field, "-" for five of them.
            {"nega", {0x40}, "nega  (Inherent)"},
            {"nop", {0x12}, "nop  (Inherent)"},
            {"decb", {0x5A}, "decb  (Inherent)"},
            {"swi2", {0x10, 0x3F}, "swi2  (Inherent)"},
            {"swi3", {0x11, 0x3F}, "swi3  (Inherent)"},
            {"clra", {0x4F}, "clra - (Inherent)"},
            {"clrb", {0x5F}, "clrb - (Inherent)"},
            {"inca", {0x4C}, "inca - (Inherent)"},
            {"incb", {0x5C}, "incb - (Inherent)"},
            {"mul", {0x3D}, "mul - (Inherent)"},
            // Combined mnemonics, and the accumulator shifts that keep their single name.
            {"asl direct", {0x08, 0x40}, "asl/lsl $hh (Direct)"},
            {"asl indexed", {0x68, 0x88, 0x01}, "asl/lsl n,X (Indexed (Non Ind.) Con.8-Ofs)"},
            {"asl extended", {0x78, 0x12, 0x34}, "asl/lsl $hhhh (Extended)"},
            {"asla", {0x48}, "asla  (Inherent)"},
            {"aslb", {0x58}, "aslb  (Inherent)"},
            {"lsr direct", {0x04, 0x40}, "lsr $hh (Direct)"},
            {"bhs", {0x24, 0x02}, "bcc/bhs $hh (Relative)"},
            {"blo", {0x25, 0x02}, "bcs/blo $hh (Relative)"},
            {"lbhs", {0x10, 0x24, 0x00, 0x02}, "lbcc/lbhs $hhhh (Relative)"},
            {"lbcs", {0x10, 0x25, 0x00, 0x02}, "lbcs/lblo $hhhh (Relative)"},
            {"lbvs", {0x10, 0x29, 0x00, 0x02}, "lbvs $hhhh (Relative)"},
            {"lbls", {0x10, 0x23, 0x00, 0x02}, "lbls $hhhh (Relative)"},
            {"lbra", {0x16, 0x00, 0x02}, "lbra $hhhh (Relative)"},
            {"bsr", {0x8D, 0x02}, "bsr $hh (Relative)"},
            // Immediates by width.
            {"lda #", {0x86, 0x01}, "lda #$hh (Immediate)"},
            {"andcc #", {0x1C, 0xFF}, "andcc #$hh (Immediate)"},
            {"ldd #", {0xCC, 0x12, 0x34}, "ldd #$hhhh (Immediate)"},
            {"ldy #", {0x10, 0x8E, 0x12, 0x34}, "ldy #$hhhh (Immediate)"},
            {"cmps #", {0x11, 0x8C, 0x12, 0x34}, "cmps #$hhhh (Immediate)"},
            // Register operands: one text per instruction whatever the registers named.
            {"tfr a,b", {0x1F, 0x89}, "tfr R0,R1 (Register)"},
            {"tfr pc,d", {0x1F, 0x50}, "tfr R0,R1 (Register)"},
            {"exg x,y", {0x1E, 0x12}, "exg R0,R1 (Register)"},
            {"exg cc,dp", {0x1E, 0xAB}, "exg R0,R1 (Register)"},
            {"pshs nothing", {0x34, 0x00}, "pshs Rs (Register)"},
            {"pshs all", {0x34, 0xFF}, "pshs Rs (Register)"},
            {"puls all", {0x35, 0xFF}, "puls Rs (Register)"},
            {"pshu cc", {0x36, 0x01}, "pshu Rs (Register)"},
            {"pulu pc", {0x37, 0x80}, "pulu Rs (Register)"},
            // Indexed forms away from X.
            {"leax n,PCR 16-bit", {0x30, 0x8D, 0x00, 0x10}, "leax n,PCR (Indexed (Non Ind.) PCR16-Ofs)"},
            {"leau [n,PCR] 8-bit", {0x33, 0x9C, 0x10}, "leau [n,PCR] (Indexed Indirect PCR8-Ofs)"},
            {"cmpu [,--Y]", {0x11, 0xA3, 0xB3}, "cmpu [,--Y] (Indexed Indirect Auto Dec -2)"},
            {"ldy D,U", {0x10, 0xAE, 0xCB}, "ldy D,U (Indexed (Non Ind.) D-Ofs)"},
            {"jsr [A,S]", {0xAD, 0xF6}, "jsr [A,S] (Indexed Indirect A-Ofs)"},
            {"stb ,-Y", {0xE7, 0xA2}, "stb ,-Y (Indexed (Non Ind.) Auto Dec -1)"},
            {"tst ,U+", {0x6D, 0xC0}, "tst ,U+ (Indexed (Non Ind.) Auto Inc +1)"},
            {"cmpd [n,S] 16-bit", {0x10, 0xA3, 0xF9, 0x12, 0x34}, "cmpd [n,S] (Indexed Indirect Con.16-Ofs)"},
        });
}

// A fresh processor has no text; a code that is not accepted keeps the text of the instruction
// before it, so the log still names the last operation that ran.
TEST_F(Descriptions, UnsupportedCodeKeepsThePreviousText) {
    EXPECT_EQ(description(), "");

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case kUnsupported[] = {
        {"hole 0x01", {0x01}},
        {"sync", {0x13}},
        {"daa", {0x19}},
        {"cwai", {0x3C, 0xEF}},
        {"prefix twice", {0x10, 0x10}},
        {"rejected postbyte", {0xA6, 0x87}},
        {"tfr x,x", {0x1F, 0x11}},
        {"tfr a,x", {0x1F, 0x81}},
        {"sta immediate", {0x87, 0x00}},
        {"page 3 hole", {0x11, 0x8E, 0x00, 0x00}},
    };
    for (const Case& c : kUnsupported) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(runFresh({0x86, 0x01}), "lda #$hh (Immediate)");
        uint16_t a = cpu.PC;
        for (uint8_t b : c.bytes) memory.bytes[a++] = b;
        step();
        EXPECT_EQ(description(), "lda #$hh (Immediate)");
        EXPECT_NE(console.str(), "");
        console.str("");
    }
}

}  // namespace
}  // namespace ferrox::testing
