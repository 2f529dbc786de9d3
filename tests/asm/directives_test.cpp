// Directives by table: each source (after "org $1000") and the bytes it leaves from an address on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/asm/assemble_text.h"

namespace ferrox::assembler::testing {
namespace {

struct DirectiveCase {
    const char* source;
    uint16_t address;  // where the bytes start
    std::vector<uint8_t> bytes;
};
const DirectiveCase kDirectives[] = {
    // data
    {" fcb 1,2,$ff,-1,'a", 0x1000, {0x01, 0x02, 0xFF, 0xFF, 0x61}},
    {" db \"AB\",0", 0x1000, {0x41, 0x42, 0x00}},
    {" fcb \"a;b\" comment", 0x1000, {0x61, 0x3B, 0x62}},
    {" fdb $1234,-2", 0x1000, {0x12, 0x34, 0xFF, 0xFE}},
    {" dw 1", 0x1000, {0x00, 0x01}},
    {" fcb *>>8,*&$ff", 0x1000, {0x10, 0x00}},
    {" fcc 'text',4", 0x1000, {0x74, 0x65, 0x78, 0x74, 0x04}},
    {" fcc $0d,\"x\"", 0x1000, {0x0D, 0x78}},
    {" fcc /a b/ comment", 0x1000, {0x61, 0x20, 0x62}},
    {" fcs \"ab\"", 0x1000, {0x61, 0xE2}},
    {" fcn \"ab\"", 0x1000, {0x61, 0x62, 0x00}},
    {" zmb 3", 0x1000, {0, 0, 0}},
    {" bsz 2", 0x1000, {0, 0}},
    {" fill $aa,3", 0x1000, {0xAA, 0xAA, 0xAA}},
    // location
    {" rmb 2\n fcb 1", 0x1002, {0x01}},
    {" ds 3\n fcb 1", 0x1003, {0x01}},
    {" rmb 1\n align 8\n fcb 2", 0x1008, {0x02}},
    {" align 4\n fcb 2", 0x1000, {0x02}},
    {" org $2000\n fcb 1", 0x2000, {0x01}},
    {" org $fffe\n fdb 1,2", 0xFFFE, {0x00, 0x01, 0x00, 0x02}},
    {" setdp $10\n lda $1020", 0x1000, {0x96, 0x20}},
    {" setdp $1000\n lda $1020", 0x1000, {0x96, 0x20}},
    {" direct $10\n lda $1020", 0x1000, {0x96, 0x20}},
    {"top code\n fdb top", 0x1000, {0x10, 0x00}},
    {" fcb 1\n end\n fcb 2", 0x1000, {0x01}},
    // symbols
    {"v equ 3\n fcb v", 0x1000, {0x03}},
    {"v set 1\nv set v+1\n fcb v", 0x1000, {0x02}},
    {"v = 1\nv = v*5\n fcb v", 0x1000, {0x05}},
    {"here fdb here", 0x1000, {0x10, 0x00}},
    {"there\n fdb there", 0x1000, {0x10, 0x00}},
    {"there:\n fdb there", 0x1000, {0x10, 0x00}},
    {"at org $1234\n fdb at", 0x1234, {0x12, 0x34}},
    // conditions
    {" if 1\n fcb 1\n else\n fcb 2\n endif", 0x1000, {0x01}},
    {" if 2=3\n fcb 1\n else\n fcb 2\n endif", 0x1000, {0x02}},
    {" ifeq 0\n fcb 1\n endif", 0x1000, {0x01}},
    {" ifne 0\n fcb 1\n else\n fcb 2\n endc", 0x1000, {0x02}},
    {" ifgt -1\n fcb 1\n else\n fcb 2\n endif", 0x1000, {0x02}},
    {" ifge 0\n fcb 1\n endif", 0x1000, {0x01}},
    {" iflt -1\n fcb 1\n endif", 0x1000, {0x01}},
    {" ifle 1\n fcb 1\n else\n fcb 2\n endif", 0x1000, {0x02}},
    {"x equ 1\n ifdef x\n fcb 1\n endif\n ifndef x\n fcb 2\n endif", 0x1000, {0x01}},
    {" ifndef y\ny equ 7\n endif\n fcb y", 0x1000, {0x07}},
    {" if 0\n if 1\n fcb 1\n else\n fcb 2\n endif\n else\n fcb 3\n endif", 0x1000, {0x03}},
    {" if 0\n unknown stuff here\n err \"not assembled\"\n endif\n fcb 4", 0x1000, {0x04}},
    // macros
    {"two macro\n fcb \\1,\\2\n endm\n two 5,6", 0x1000, {0x05, 0x06}},
    {" macro two\n fcb \\2,\\1\n endm\n two 5,6", 0x1000, {0x06, 0x05}},
    {"cnt macro\n fcb \\0\n endm\n cnt a,b,c", 0x1000, {0x03}},
    {"lp macro\nl\\@ bra l\\@\n endm\n lp\n lp", 0x1000, {0x20, 0xFE, 0x20, 0xFE}},
    {"in macro\n fcb \\1\n endm\nout macro\n in \\1+1\n endm\n OUT 1", 0x1000, {0x02}},
    // includes
    {" include \"inc.asm\"\n fcb k", 0x1000, {0x09, 0x08}},
    {" include inc.asm\n fcb k", 0x1000, {0x09, 0x08}},
    // accepted and ignored
    {" nam test\n ttl title text\n opt l\n pag\n page\n spc 2\n fcb 1", 0x1000, {0x01}},
};

TEST(Directives, BytesByTable) {
    const std::map<std::string, std::string> includes = {{"inc.asm", "k equ 8\n fcb 9\n"}};
    for (const DirectiveCase& c : kDirectives) {
        const Assembly a = assembleText(" org $1000\n" + std::string(c.source) + "\n", includes);
        EXPECT_EQ(allMessages(a), "") << c.source;
        EXPECT_EQ(bytesAt(a, c.address, c.bytes.size()), c.bytes) << c.source;
        EXPECT_EQ(emittedBytes(a), c.bytes) << c.source << ": nothing else is emitted";
    }
}

TEST(Directives, EndGivesTheStartAddress) {
    EXPECT_EQ(assembleText(" org $1000\nbegin nop\n end begin\n").start, std::optional<uint16_t>(0x1000));
    EXPECT_EQ(assembleText(" nop\n end\n").start, std::nullopt);
}

TEST(Directives, SymbolKindsAndValues) {
    const Assembly a = assembleText("c equ -1\nv set 2\n org $1000\nl nop\n");
    EXPECT_EQ(a.symbols.at("c").value, -1);
    EXPECT_EQ(a.symbols.at("c").kind, SymbolKind::Constant);
    EXPECT_EQ(a.symbols.at("v").kind, SymbolKind::Variable);
    EXPECT_EQ(a.symbols.at("l").value, 0x1000);
    EXPECT_EQ(a.symbols.at("l").kind, SymbolKind::Label);
    EXPECT_EQ(a.symbols.count("L"), 0u) << "symbols are case-sensitive";
}

}  // namespace
}  // namespace ferrox::assembler::testing
