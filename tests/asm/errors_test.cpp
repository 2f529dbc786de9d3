// Every error message, with the line it points at. Errors are collected: a source with several bad
// lines reports each of them.
#include <gtest/gtest.h>

#include <string>

#include "tests/asm/assemble_text.h"

namespace ferrox::assembler::testing {
namespace {

struct ErrorCase {
    const char* source;
    const char* diagnostic;  // the one expected line, "file:line: error: message"
};
const ErrorCase kErrors[] = {
    // symbols
    {" lda nowhere", "t.asm:1: error: undefined symbol 'nowhere'"},
    {" fdb 1,nowhere", "t.asm:1: error: undefined symbol 'nowhere'"},
    {"x nop\nx nop", "t.asm:2: error: duplicate symbol 'x' (first defined at t.asm:1)"},
    {"x equ 1\nx set 2", "t.asm:2: error: duplicate symbol 'x' (first defined at t.asm:1)"},
    {"1x nop", "t.asm:1: error: bad symbol name '1x'"},
    {" equ 5", "t.asm:1: error: equ needs a label"},
    // values
    {" lda #1/0", "t.asm:1: error: division by zero"},
    {" lda #(1", "t.asm:1: error: missing ')'"},
    // branches
    {" org $1000\n bra $1100",
     "t.asm:2: error: branch to $1100 out of range by 127 bytes (offset 254, a short branch reaches "
     "-128..127)"},
    {" org $1000\n beq $0f00",
     "t.asm:2: error: branch to $f00 out of range by 130 bytes (offset -258, a short branch reaches "
     "-128..127)"},
    {" bra", "t.asm:1: error: 'bra' needs a target"},
    // modes and operands
    {" sta #1", "t.asm:1: error: 'sta' has no immediate mode"},
    {" leax #1", "t.asm:1: error: 'leax' has no immediate mode"},
    {" leax $10", "t.asm:1: error: 'leax' has no direct or extended mode"},
    {" andcc ,x", "t.asm:1: error: 'andcc' has no indexed mode"},
    {" andcc [$10]", "t.asm:1: error: 'andcc' has no indexed mode, so no [address] form"},
    {" lda", "t.asm:1: error: 'lda' needs an operand"},
    {" foo 1", "t.asm:1: error: unknown mnemonic 'foo'"},
    {" lda [,x+]", "t.asm:1: error: [,R+] and [,-R] do not exist; use [,R++] or [,--R]"},
    {" lda 1,x+", "t.asm:1: error: an offset cannot go with auto-increment or auto-decrement"},
    {" lda [1,x++]", "t.asm:1: error: an offset cannot go with auto-increment or auto-decrement"},
    {" org $1000\n bss\n lda #1", "t.asm:3: error: an instruction in BSS, which holds no code"},
    {" lda ,-x+", "t.asm:1: error: ',-x+' is not an indexed form"},
    {" lda ,x+++", "t.asm:1: error: ',x+++' is not an indexed form"},
    {" lda 1,q", "t.asm:1: error: 'q' is not an index register (X, Y, U, S, PC or PCR)"},
    {" lda ,pc+", "t.asm:1: error: PC cannot be incremented or decremented"},
    {" lda a,pcr", "t.asm:1: error: an accumulator offset from PC does not exist"},
    {" lda [1,x", "t.asm:1: error: missing ']'"},
    {" lda []", "t.asm:1: error: empty [ ]"},
    {" tfr a", "t.asm:1: error: 'tfr' needs two registers, as in 'tfr x,y'"},
    {" tfr a,q", "t.asm:1: error: unknown register 'q'"},
    {" tfr a,x", "t.asm:1: error: registers a and x differ in size"},
    {" pshs s", "t.asm:1: error: 'pshs' cannot push or pull its own stack pointer s"},
    {" pulu a,u", "t.asm:1: error: 'pulu' cannot push or pull its own stack pointer u"},
    {" pshs a,q", "t.asm:1: error: unknown register 'q' in register list"},
    // directives
    {" fcb", "t.asm:1: error: no data"},
    {" fcb 1,,2", "t.asm:1: error: empty item in data list"},
    {" fcb \"ab", "t.asm:1: error: missing closing '\"'"},
    {" fcc /ab", "t.asm:1: error: missing closing delimiter /"},
    {" fill 1", "t.asm:1: error: FILL needs a value and a count"},
    {" org $10000", "t.asm:1: error: ORG address 65536 out of range (0 to 65535)"},
    {" org", "t.asm:1: error: ORG address missing"},
    {" rmb -1", "t.asm:1: error: count -1 out of range (0 to 65536)"},
    {" rmb nowhere", "t.asm:1: error: undefined symbol 'nowhere'"},
    {" align 0", "t.asm:1: error: alignment 0 out of range (1 to 65536)"},
    {" setdp $1234", "t.asm:1: error: direct page must be 0 to $ff or a multiple of $100"},
    {" err \"stop here\"", "t.asm:1: error: stop here"},
    {" if 1\n fcb 1", "t.asm:1: error: IF without ENDIF"},
    {" else", "t.asm:1: error: ELSE without IF"},
    {" endif", "t.asm:1: error: ENDIF without IF"},
    {" if 1\n else\n else\n endif", "t.asm:3: error: second ELSE for the IF at line 1"},
    {" ifdef 3\n endif", "t.asm:1: error: ifdef needs a symbol name"},
    {"m macro\n nop", "t.asm:1: error: MACRO without ENDM"},
    {" endm", "t.asm:1: error: ENDM without MACRO"},
    {" macro", "t.asm:1: error: MACRO needs a name"},
    {"m macro\n macro\n endm", "t.asm:2: error: MACRO inside a macro definition"},
    {"m macro\n endm\nm macro\n endm", "t.asm:4: error: duplicate macro 'm' (first defined at t.asm:1)"},
    {"lda macro\n endm", "t.asm:2: error: macro name 'lda' is a mnemonic or directive"},
    {"m macro\n m\n endm\n m",
     "t.asm:4: error: in macro 'm': macros nested deeper than 16 (does 'm' call itself?)"},
    {" include \"missing.asm\"", "t.asm:1: error: cannot open include file 'missing.asm' (looked in .)"},
    {" include", "t.asm:1: error: INCLUDE needs a file name"},
    {" include self.asm", "self.asm:1: error: 'self.asm' includes itself"},
};

TEST(Errors, EachMessage) {
    const std::map<std::string, std::string> includes = {{"self.asm", " include self.asm\n"}};
    for (const ErrorCase& c : kErrors) {
        const Assembly a = assembleText(std::string(c.source) + "\n", includes);
        EXPECT_EQ(allMessages(a), std::string(c.diagnostic) + "\n") << c.source;
    }
}

TEST(Errors, EveryBadLineIsReported) {
    const Assembly a = assembleText(" lda #300\n nop\n foo\n sta #1\n");
    EXPECT_EQ(allMessages(a),
              "t.asm:1: warning: value 300 ($12c) truncated to 8 bits: $2c\n"
              "t.asm:3: error: unknown mnemonic 'foo'\n"
              "t.asm:4: error: 'sta' has no immediate mode\n");
}

TEST(Errors, OverlappingBytesAreAWarning) {
    const Assembly a = assembleText(" org $1000\n fcb 1,2\n org $1001\n fcb 3\n");
    EXPECT_EQ(allMessages(a), "t.asm:4: warning: bytes at $1001 emitted again\n");
    EXPECT_FALSE(hasErrors(a.diagnostics));
    EXPECT_EQ(bytesAt(a, 0x1000, 2), (std::vector<uint8_t>{1, 3}));
}

TEST(Errors, RunawayRepetitionEndsWithAnError) {
    const std::map<std::string, std::string> includes = {
        {"self.asm", " include self.asm\n include self.asm\n include self.asm\n"}};
    struct Case {
        std::string source;
        const char* message;  // a part of the messages
    };
    const Case kCases[] = {
        {"m macro\n m\n m\n m\n m\n endm\n m\n", "lines to assemble"},
        // refused at its first repetition, before it can multiply
        {" include self.asm\n",
         "self.asm:1: error: 'self.asm' includes itself\nself.asm:2: error: 'self.asm' includes itself\n"},
        {"m macro\n zmb 60000\n endm\n m\n m\n m\n m\n m\n m\n m\n m\n m\n m\n m\n m\n m\n m\n m\n m\n m\n "
         "m\n",
         "bytes emitted"},
    };
    for (const Case& c : kCases) {
        const Assembly a = assembleText(c.source, includes);
        EXPECT_TRUE(hasErrors(a.diagnostics)) << c.source;
        EXPECT_NE(allMessages(a).find(c.message), std::string::npos) << allMessages(a).substr(0, 300);
    }
}

TEST(Errors, HostileInputEndsWithMessagesNotACrash) {
    const std::string inputs[] = {
        std::string(200000, '+'),
        " fcb " + std::string(100000, '('),
        " lda " + std::string(50000, '[') + std::string(50000, ']'),
        std::string("\0\1\2 \xff\n\r\r\n", 8),
        " fcc \"",
        " lda '",
        "\\1 \\@ macro",
    };
    for (const std::string& input : inputs) {
        const Assembly a = assembleText(input);
        EXPECT_TRUE(hasErrors(a.diagnostics)) << input.substr(0, 20);
    }
}

}  // namespace
}  // namespace ferrox::assembler::testing
