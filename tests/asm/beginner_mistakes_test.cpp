// Mistakes a newcomer makes that used to pass silently or get a message pointing the wrong way: a space
// where a comma belongs, a symbol spelt in another case, "[X]" for "[,X]", an indented label, a comment
// that starts with an operator, and a program without ORG. Each case gives every message it gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/asm/assemble_text.h"

namespace ferrox::assembler::testing {
namespace {

struct MistakeCase {
    const char* source;
    const char* messages;
    std::vector<uint8_t> bytes;  // every emitted byte, in listing order; not looked at when there are errors
};

void expectMessages(const MistakeCase& c, WarningMode mode = WarningMode::Report) {
    AssemblyOptions options;
    options.warnings = mode;
    const Assembly a = assemble({"t.asm", std::string(c.source) + "\n"}, options);
    EXPECT_EQ(allMessages(a), c.messages) << "[" << c.source << "]";
    if (!hasErrors(a.diagnostics)) {
        EXPECT_EQ(emittedBytes(a), c.bytes) << "[" << c.source << "]";
    }
}

// White space ends the operand, so a register after it is a comment: when the comment is nothing but the
// registers that would complete the operand, a comma was most likely meant.
const MistakeCase kOperandEndedEarly[] = {
    {" org $1000\n pshs a b",
     "t.asm:2: warning: only 'a' is pushed: registers are separated by commas, as in 'a,b'\n",
     {0x34, 0x02}},
    {" org $1000\n PULS A B X",
     "t.asm:2: warning: only 'A' is pulled: registers are separated by commas, as in 'A,B,X'\n",
     {0x35, 0x02}},
    {" org $1000\n pshu a  b,x",
     "t.asm:2: warning: only 'a' is pushed: registers are separated by commas, as in 'a,b,x'\n",
     {0x36, 0x02}},
    {" org $1000\n pshs a,x b",
     "t.asm:2: warning: only 'a,x' is pushed: registers are separated by commas, as in 'a,x,b'\n",
     {0x34, 0x12}},
    {" org $1000\n pulu y s",
     "t.asm:2: warning: only 'y' is pulled: registers are separated by commas, as in 'y,s'\n",
     {0x37, 0x20}},
    {" org $1000\n tfr a b",
     "t.asm:2: warning: only 'a' is read: registers are separated by commas, as in 'a,b'\n"
     "t.asm:2: error: 'tfr' needs two registers, as in 'tfr x,y'\n",
     {}},
    {" org $1000\n lda 5 x", "t.asm:2: warning: operand ends at '5'; did you mean '5,x'?\n", {0x96, 0x05}},
    {"count equ $20\n org $1000\n ldd count Y",
     "t.asm:3: warning: operand ends at 'count'; did you mean 'count,Y'?\n",
     {0xDC, 0x20}},
    {" org $1000\n leax 2 pcr",
     "t.asm:2: warning: operand ends at '2'; did you mean '2,pcr'?\n"
     "t.asm:2: error: 'leax' has no direct or extended mode\n",
     {}},
    // no comment, or comments that are not more of the operand
    {" org $1000\n pshs a,b", "", {0x34, 0x06}},
    {" org $1000\n lda 5", "", {0x96, 0x05}},
    {" org $1000\n pshs x  save x", "", {0x34, 0x10}},
    {" org $1000\n pshs a  a", "", {0x34, 0x02}},
    {" org $1000\n pshs a ;b", "", {0x34, 0x02}},
    {" org $1000\n pshs a  * b", "", {0x34, 0x02}},
    {" org $1000\n tfr a,b  x", "", {0x1F, 0x89}},
    {" org $1000\n lda #1 x", "", {0x86, 0x01}},
    {" org $1000\n lda ,x y", "", {0xA6, 0x84}},
    {" org $1000\n bra * x", "", {0x20, 0xFE}},
    {" org $1000\n inx x", "", {0x30, 0x01}},
};

TEST(BeginnerMistakes, OperandEndedEarly) {
    for (const MistakeCase& c : kOperandEndedEarly) expectMessages(c);
}

// Errors that name the likely mistake.
const MistakeCase kPointedErrors[] = {
    // a symbol spelt in another case
    {"PUTS equ $ff06\n org $1000\n jsr puts",
     "t.asm:3: error: undefined symbol 'puts' (did you mean 'PUTS'?)\n",
     {}},
    {" org $1000\n jsr Loop\nloop rts",
     "t.asm:2: error: undefined symbol 'Loop' (did you mean 'loop'?)\n",
     {}},
    {"Count equ 3\n org $1000\n fcb count",
     "t.asm:3: error: undefined symbol 'count' (did you mean 'Count'?)\n",
     {}},
    {" org $1000\n lda nowhere", "t.asm:2: error: undefined symbol 'nowhere'\n", {}},
    // a register in brackets without its comma
    {" org $1000\n ldd [x]", "t.asm:2: error: indirect through a register needs a comma: '[,x]'\n", {}},
    {" org $1000\n ldd [ S ]", "t.asm:2: error: indirect through a register needs a comma: '[,S]'\n", {}},
    {" org $1000\n jmp [pcr]", "t.asm:2: error: indirect through a register needs a comma: '[,pcr]'\n", {}},
    {" org $1000\n ldd x", "t.asm:2: error: undefined symbol 'x'\n", {}},
    // an indented label
    {" org $1000\n  LOOP LDA #1",
     "t.asm:2: error: unknown mnemonic 'LOOP' (a label starts in the first column)\n",
     {}},
    {"  COUNT EQU 5", "t.asm:1: error: unknown mnemonic 'COUNT' (a label starts in the first column)\n", {}},
    {"m macro\n nop\n endm\n org $1000\n\there m",
     "t.asm:5: error: unknown mnemonic 'here' (a label starts in the first column)\n",
     {}},
    {" org $1000\n  foo bar", "t.asm:2: error: unknown mnemonic 'foo'\n", {}},
    // a comment that starts with an operator, read into the operand
    {" org $1000\n anda #$0f -BCD digit",
     "t.asm:2: error: undefined symbol 'BCD' (a comment after an operand needs a space before it and must "
     "not "
     "start with an operator; use ';')\n",
     {}},
    {" org $1000\n lda #1*get one",
     "t.asm:2: error: undefined symbol 'get' (a comment after an operand needs a space before it and must "
     "not "
     "start with an operator; use ';')\n",
     {}},
    {" org $1000\n fcb 1 / two",
     "t.asm:2: error: undefined symbol 'two' (a comment after an operand needs a space before it and must "
     "not "
     "start with an operator; use ';')\n",
     {}},
    {" org $1000\n lda #1 +don't care",
     "t.asm:2: error: unexpected ''t' after expression (a comment after an operand needs a space before it "
     "and "
     "must not start with an operator; use ';')\n",
     {}},
    {" org $1000\n lda #COUNTT+1", "t.asm:2: error: undefined symbol 'COUNTT'\n", {}},
    {" org $1000\n lda #1+", "t.asm:2: error: missing value\n", {}},
};

TEST(BeginnerMistakes, ErrorsNameTheLikelyMistake) {
    for (const MistakeCase& c : kPointedErrors) expectMessages(c);
}

// Code before the first ORG lands at $0000, in the monitor's memory: a warning, once, where the first
// byte is emitted, in a source that has no errors.
const MistakeCase kNoOrg[] = {
    {" lda #1\n rts",
     "t.asm:1: warning: no ORG: the code starts at $0000, in the monitor's memory; programs for the board "
     "start at USERRAM ($1000)\n",
     {0x86, 0x01, 0x39}},
    {"* a program\nstart nop\n nop\n org $1000\n nop",
     "t.asm:2: warning: no ORG: the code starts at $0000, in the monitor's memory; programs for the board "
     "start at USERRAM ($1000)\n",
     {0x12, 0x12, 0x12}},
    {" rmb 2\n fcb 1",
     "t.asm:2: warning: no ORG: the code starts at $0002, in the monitor's memory; programs for the board "
     "start at USERRAM ($1000)\n",
     {0x01}},
    {" lda #300",
     "t.asm:1: warning: value 300 ($12c) truncated to 8 bits: $2c\n"
     "t.asm:1: warning: no ORG: the code starts at $0000, in the monitor's memory; programs for the board "
     "start at USERRAM ($1000)\n",
     {0x86, 0x2C}},
    {" code\n org $1000\n nop\n data\n fcb 1",
     "t.asm:5: warning: no ORG: the code starts at $0000, in the monitor's memory; programs for the board "
     "start at USERRAM ($1000)\n",
     {0x12, 0x01}},
    // placed by ORG, or nothing emitted before it
    {" org $1000\n nop", "", {0x12}},
    {" org 0\n nop", "", {0x12}},
    {"size equ 4\n rmb size\n org $1000\n nop", "", {0x12}},
    {" bss\n fcb 1\n code\n org $1000\n nop", "", {0x12}},
    // with errors, the errors alone
    {" nop\n bogus", "t.asm:2: error: unknown mnemonic 'bogus'\n", {}},
};

TEST(BeginnerMistakes, NoOrg) {
    for (const MistakeCase& c : kNoOrg) expectMessages(c);
    expectMessages(
        {" nop",
         "t.asm:1: error: no ORG: the code starts at $0000, in the monitor's memory; programs for the "
         "board start at USERRAM ($1000)\n",
         {}},
        WarningMode::AsErrors);
    expectMessages({" nop", "", {0x12}}, WarningMode::Silent);
}

}  // namespace
}  // namespace ferrox::assembler::testing
