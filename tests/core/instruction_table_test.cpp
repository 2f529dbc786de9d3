// What the instruction table says about each row beyond how it runs: where it sends PC and which stack
// a push or pull works on. The monitor's single step and disassembler and the assembler read these
// fields instead of guessing from mnemonics, so every row is checked, not a sample.
#include "core/instruction_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/code_map.h"

namespace ferrox::testing {
namespace {

struct Expected {
    Flow flow;
    Stack stack = Stack::None;
    uint16_t vector = 0;
};

// Every row that does not simply fall through to the next instruction, and every push and pull.
const std::map<std::string, Expected> kNotPlain = {
    {"bra", {Flow::Jump}},
    {"lbra", {Flow::Jump}},
    {"jmp", {Flow::Jump}},
    {"brn", {Flow::Branch}},
    {"lbrn", {Flow::Branch}},
    {"bsr", {Flow::Call}},
    {"lbsr", {Flow::Call}},
    {"jsr", {Flow::Call}},
    {"rts", {Flow::Return}},
    {"rti", {Flow::ReturnFromInterrupt}},
    {"swi", {Flow::SoftwareInterrupt, Stack::None, 0xFFFA}},
    {"swi2", {Flow::SoftwareInterrupt, Stack::None, 0xFFF4}},
    {"swi3", {Flow::SoftwareInterrupt, Stack::None, 0xFFF2}},
    {"puls", {Flow::Pull, Stack::S}},
    {"pulu", {Flow::Pull, Stack::U}},
    {"pshs", {Flow::FallsThrough, Stack::S}},
    {"pshu", {Flow::FallsThrough, Stack::U}},
    {"exg", {Flow::Exchange}},
    {"tfr", {Flow::Transfer}},
};

bool isConditionalBranch(const Instruction& in) {
    const std::string m = in.mnemonic;
    return isBranch(in.semantics.kind) && !kNotPlain.count(m.substr(0, m.find('/')));
}

TEST(InstructionTable, EveryRowSaysWhereItSendsPcAndWhichStackItUses) {
    for (const Instruction& in : kInstructions) {
        const std::string name = in.mnemonic;
        const auto found = kNotPlain.find(name);
        Expected expected{isConditionalBranch(in) ? Flow::Branch : Flow::FallsThrough};
        if (found != kNotPlain.end()) expected = found->second;
        EXPECT_EQ(int(in.semantics.flow), int(expected.flow)) << name;
        EXPECT_EQ(int(in.semantics.stack), int(expected.stack)) << name;
        EXPECT_EQ(in.semantics.vector, expected.vector) << name;
    }
}

// The operations that read or move PC themselves are exactly the jumps, calls, returns, interrupts and
// postbyte operations; a branch moves the PC it is handed.
TEST(InstructionTable, OnlyJumpsReturnsInterruptsAndPostbyteOperationsReadPc) {
    const std::map<std::string, bool> kReadsPC = {
        {"jmp", true},  {"jsr", true},  {"rts", true},  {"rti", true},  {"swi", true},  {"swi2", true},
        {"swi3", true}, {"pshs", true}, {"puls", true}, {"pshu", true}, {"pulu", true}, {"exg", true},
        {"tfr", true},  {"bra", false}, {"bsr", false}, {"lbsr", false}};
    for (const Instruction& in : kInstructions) {
        const auto found = kReadsPC.find(in.mnemonic);
        EXPECT_EQ(readsOrMovesPC(in.semantics), found != kReadsPC.end() && found->second) << in.mnemonic;
    }
}

// An opcode byte takes a postbyte after a page prefix as without one; the codes of the indexed rows that
// name no instruction take one too, the other unnamed codes none.
TEST(CodeMap, PostbyteFollowsTheOpcodeByteOnEveryPage) {
    struct Case {
        uint8_t op;
        PostbyteUse use;
    };
    constexpr Case kCases[] = {
        {0x1E, PostbyteUse::RegisterPair}, {0x1F, PostbyteUse::RegisterPair},
        {0x30, PostbyteUse::Indexed},      {0x33, PostbyteUse::Indexed},
        {0x34, PostbyteUse::RegisterList}, {0x37, PostbyteUse::RegisterList},
        {0x38, PostbyteUse::None},         {0x3E, PostbyteUse::None},
        {0x61, PostbyteUse::Indexed},      {0x6B, PostbyteUse::Indexed},
        {0xA0, PostbyteUse::Indexed},      {0xEF, PostbyteUse::Indexed},
        {0x14, PostbyteUse::None},         {0x71, PostbyteUse::None},
        {0x86, PostbyteUse::None},
    };
    for (const Case& c : kCases)
        for (int page = 0; page < kPages; ++page) {
            EXPECT_EQ(int(kCodeMap[page][c.op].postbyte), int(c.use))
                << "page " << page << " opcode " << int(c.op);
            EXPECT_EQ(hasPostbyte(c.op), c.use != PostbyteUse::None) << int(c.op);
        }
}

}  // namespace
}  // namespace ferrox::testing
