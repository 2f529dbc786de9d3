// The messages a beginner's usual mistakes get: what went wrong and what to write instead, on one line.
// Each case gives every message of its source; the board's names come from a board.inc of the test's
// own, found as an INCLUDE would find it.
#include <gtest/gtest.h>

#include <string>

#include "tests/asm/assemble_text.h"

namespace ferrox::assembler::testing {
namespace {

const std::map<std::string, std::string> kBoard = {
    {"board.inc",
     "PUTCH   EQU     $FF00\nGETCH   EQU     $FF03\nPUTHEX2 EQU     $FF09\nPUTHEX4 EQU     $FF0C\n"
     "USERRAM EQU     $1000\nKEPTA   EQU     $0041\n"},
    {"vars.inc", "TICKS   EQU     7\n"},
};

struct MessageCase {
    const char* source;
    const char* messages;
};

void expectMessages(const MessageCase& c) {
    const Assembly a = assembleText(std::string(c.source) + "\n", kBoard);
    EXPECT_EQ(allMessages(a), c.messages) << "[" << c.source << "]";
}

const MessageCase kMistakes[] = {
    // an instruction written from the first column: its mnemonic is read as a label
    {" org $1000\nLDA #1",
     "t.asm:2: error: 'LDA' in the first column is read as a label, and '#1' as its mnemonic: indent the "
     "instruction\n"},
    {"ORG $1000",
     "t.asm:1: error: 'ORG' in the first column is read as a label, and '$1000' as its "
     "mnemonic: indent the instruction\n"},
    {" org $1000\nLOOP nop\nloop2 bogus", "t.asm:3: error: unknown mnemonic 'bogus'\n"},
    // a mnemonic or directive with a slip
    {" org $1000\nLOOP BQE LOOP", "t.asm:2: error: unknown mnemonic 'BQE' (did you mean 'BEQ'?)\n"},
    {" org $1000\n ldaa 1\n lbd #1", "t.asm:3: error: unknown mnemonic 'lbd' (did you mean 'ldb'?)\n"},
    {" ogr $1000", "t.asm:1: error: unknown mnemonic 'ogr' (did you mean 'org'?)\n"},
    {"twice macro\n nop\n endm\n org $1000\n twcie",
     "t.asm:5: error: unknown mnemonic 'twcie' (did you mean "
     "'twice'?)\n"},
    {" org $1000\n lde 1", "t.asm:2: error: unknown mnemonic 'lde'\n"},  // lda, ldb, ldd ... alike
    // a name with a slip
    {" org $1000\nREAD bra REDA", "t.asm:2: error: undefined symbol 'REDA' (did you mean 'READ'?)\n"},
    {" org $1000\n bra later\nlaetr rts",
     "t.asm:2: error: undefined symbol 'later' (did you mean 'laetr'?)\n"},
    // a name of board.inc without the INCLUDE
    {" org $1000\n jsr PUTCH",
     "t.asm:2: error: undefined symbol 'PUTCH' (PUTCH is a monitor service: INCLUDE \"board.inc\")\n"},
    {" org $1000\n jsr putch",
     "t.asm:2: error: undefined symbol 'putch' (did you mean 'PUTCH'? PUTCH is a monitor service: INCLUDE "
     "\"board.inc\")\n"},
    {" org $1000\n lbsr GETHC",
     "t.asm:2: error: undefined symbol 'GETHC' (did you mean 'GETCH'? GETCH is a monitor service: INCLUDE "
     "\"board.inc\")\n"},
    {" org USERRAM",
     "t.asm:1: error: undefined symbol 'USERRAM' (USERRAM is a name of board.inc: INCLUDE \"board.inc\")\n"},
    {" org $1000\n jsr PUTHEX", "t.asm:2: error: undefined symbol 'PUTHEX'\n"},  // PUTHEX2 or PUTHEX4
    {" include \"board.inc\"\n org $1000\n jsr PUTHCH",
     "t.asm:3: error: undefined symbol 'PUTHCH' (did you mean 'PUTCH'?)\n"},
    // an indexed form without its comma
    {" org $1000\n lda X+", "t.asm:2: error: indexed forms are written ',X+'\n"},
    {" org $1000\n ldd y++", "t.asm:2: error: indexed forms are written ',y++'\n"},
    {" org $1000\n stx -S", "t.asm:2: error: indexed forms are written ',-S'\n"},
    {" org $1000\n lda [--u]", "t.asm:2: error: indexed forms are written '[,--u]'\n"},
    {" org $1000\n lda x+1", "t.asm:2: error: undefined symbol 'x'\n"},
};

TEST(TeachingMessages, MistakesNamedWithWhatToWrite) {
    for (const MessageCase& c : kMistakes) expectMessages(c);
}

// A name given by EQU, read or written as an address: warned where it surely meant the value.
const MessageCase kConstants[] = {
    {"COUNT EQU 5\n org $1000\n ldb COUNT",
     "t.asm:3: warning: COUNT is a constant (EQU $0005): did you mean '#COUNT'? Without '#', ldb reads "
     "memory at $0005, the monitor's\n"},
    {"COUNT EQU 300\n org $1000\n ADDD COUNT",
     "t.asm:3: warning: COUNT is a constant (EQU $012c): did you mean '#COUNT'? Without '#', ADDD reads "
     "memory at $012c, the monitor's\n"},
    {"LETTER EQU 'A\n org $7000\n cmpa LETTER+1",
     "t.asm:3: warning: LETTER is a constant (EQU $0041): did you mean '#LETTER+1'? Without '#', cmpa reads "
     "memory at $0042, the monitor's\n"},
    {"TOTAL EQU 10*2\n org $1000\n sta TOTAL",
     "t.asm:3: warning: TOTAL is a constant (EQU $0014): sta writes memory at $0014, the monitor's\n"},
    // silenced on its line
    {"COUNT EQU 5\n org $1000\n ldb COUNT  ; nowarn: the monitor's cell on purpose\n ldb COUNT * NOWARN", ""},
    {"COUNT EQU 5\n org $1000\n ldb COUNT  ; nowarnings",
     "t.asm:3: warning: COUNT is a constant (EQU $0005): "
     "did you mean '#COUNT'? Without '#', ldb reads "
     "memory at $0005, the monitor's\n"},
    {" org $1000\n lda #300 nowarn\n fcb 256 ;NoWarn", ""},
    {" org $1000\n daa  nowarn: BCD on purpose\n sync",
     "t.asm:3: warning: ferrox does not run 'sync': the "
     "simulator reports its code as an unknown instruction\n"},
    // not a slip: the value with '#', an address, the monitor's own code, names of other files
    {"COUNT EQU 5\n org $1000\n ldb #COUNT\n lda TABLE+COUNT\nTABLE rmb 8", ""},
    {"ACIA EQU 32768\n org $1000\n lda ACIA", ""},                  // a hardware address
    {"KEPT EQU $0041\n org $1000\n lda KEPT", ""},                  // written as an address
    {"CELL EQU 64+1\nNEXT EQU CELL+1\n org $1000\n lda NEXT", ""},  // from another name
    {" include \"board.inc\"\n include \"vars.inc\"\n org $1000\n lda KEPTA\n lda TICKS", ""},
    {"COUNT EQU 5\n org $F000\n ldb COUNT", ""},  // the monitor's own code
    {"COUNT EQU 5\n org $1000\n ldb COUNT,x\n ldb [COUNT]\n ldb <COUNT\n ldb >COUNT", ""},
    {"COUNT EQU 5\n org $1000\n jsr COUNT\n inc COUNT\n clr COUNT\n tst COUNT", ""},
    {" org $1000\n ldb LATER\nLATER EQU 5", ""},  // not set out before the code
    {"COUNT SET 5\n org $1000\n ldb COUNT", ""},
};

TEST(TeachingMessages, ConstantReadAsAnAddress) {
    for (const MessageCase& c : kConstants) expectMessages(c);
}

// Each search compares the name with every known one; a source of thousands of slips gets the hint on
// its first 20 only, so a pass stays linear.
TEST(TeachingMessages, OnlyTheFirstSlipsOfAPassAreSearched) {
    std::string source = " org $1000\nREAD rts\n";
    for (int k = 0; k < 25; ++k) source += " bra REDA\n";
    const Assembly a = assembleText(source);
    ASSERT_EQ(a.diagnostics.size(), 25u);
    for (std::size_t k = 0; k < a.diagnostics.size(); ++k)
        EXPECT_EQ(a.diagnostics[k].message,
                  k < 20 ? "undefined symbol 'REDA' (did you mean 'READ'?)" : "undefined symbol 'REDA'")
            << k;
}

}  // namespace
}  // namespace ferrox::assembler::testing
