// The classic sources' lists of one-character constants, where the character is a comma or a space:
// "'H,$01,',,$00" is 'H, $01, ', and $00, not a string "H,$01," and an empty item. Two sources of the
// kinds that use them (a monitor's command table, the tables of a small BASIC written for a two-pass
// assembler), with their images worked out by hand, in both modes; then single lines, where --as9 and the
// default reading differ and where they agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/asm/assemble_text.h"

namespace ferrox::assembler::testing {
namespace {

Assembly assembleIn(const std::string& text, bool as9) {
    AssemblyOptions options;
    options.as9 = as9;
    return assemble({"t.asm", text}, options);
}

// Each entry: the command's letter, the count of its arguments, the character that separates them and
// a zero, then the routine's address.
constexpr const char* kCommandTable = R"(* the command table of a small monitor
        ORG     $1000
COMMANDS FCB    'H,$01,',,$00
        FDB     HELP
        FCB     'M,$02,' ,$00
        FDB     MEMORY
        FCB     'G,$01,';,$00     the address, then a comment
        FDB     GO
        FCB     $00               end of the table
HELP    RTS
MEMORY  RTS
GO      RTS
)";

// A word's last letter has bit 7 set; " AT " and ", " are messages that end in $80.
constexpr const char* kBasicTables = R"(* tables of a small BASIC, for a two-pass assembler
        ORG     $1000
SKIPSP  LDA     ,X+             skip the spaces before a word
        CMPA    #' 
        BEQ     SKIPSP
        CMPA    #',             a comma separates the items of PRINT
        BNE     DONE
        LDD     #' *256+',      a space and a comma
DONE    RTS
KEYS    FCB     'L,'E,'T+$80
        FCB     'P,'R,'I,'N,'T+$80
MSGAT   FCB     ' ,'A,'T,' ,$80
MSGSEP  FCB     ',,' ,$80
        FCB     0
)";

struct ListSource {
    const char* name;
    const char* text;
    std::vector<uint8_t> image;  // from $1000, every emitted byte
};
const ListSource kListSources[] = {
    {"a monitor's command table",
     kCommandTable,
     {0x48, 0x01, 0x2C, 0x00, 0x10, 0x13,  // 'H,$01,',,$00 and HELP
      0x4D, 0x02, 0x20, 0x00, 0x10, 0x14,  // 'M,$02,' ,$00 and MEMORY
      0x47, 0x01, 0x3B, 0x00, 0x10, 0x15,  // 'G,$01,';,$00 and GO
      0x00, 0x39, 0x39, 0x39}},
    {"a small BASIC's tables", kBasicTables, {0xA6, 0x80,                    // LDA ,X+
                                              0x81, 0x20,                    // CMPA #'(space)
                                              0x27, 0xFA,                    // BEQ SKIPSP
                                              0x81, 0x2C,                    // CMPA #',
                                              0x26, 0x03,                    // BNE DONE
                                              0xCC, 0x20, 0x2C,              // LDD #' *256+',
                                              0x39,                          // DONE RTS
                                              0x4C, 0x45, 0xD4,              // LET
                                              0x50, 0x52, 0x49, 0x4E, 0xD4,  // PRINT
                                              0x20, 0x41, 0x54, 0x20, 0x80,  // " AT "
                                              0x2C, 0x20, 0x80,              // ", "
                                              0x00}},
};

TEST(CharacterLists, ClassicSourcesAssembleToTheirImageInBothModes) {
    for (const ListSource& s : kListSources) {
        for (const bool as9 : {true, false}) {
            const Assembly a = assembleIn(s.text, as9);
            const std::string row = std::string(s.name) + (as9 ? " --as9" : "");
            EXPECT_EQ(allMessages(a), "") << row;
            EXPECT_EQ(emittedBytes(a), s.image) << row;
            EXPECT_EQ(bytesAt(a, 0x1000, s.image.size()), s.image) << row;
        }
    }
}

struct LineCase {
    const char* line;  // after " org $1000"
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> as9Bytes;
};
const LineCase kLines[] = {
    // the constants of a comma and a space, read alike in both modes
    {" fcb 'H,$01,',,$00", {0x48, 0x01, 0x2C, 0x00}, {0x48, 0x01, 0x2C, 0x00}},
    {" fcb ' ,'A,'T,' ,$80", {0x20, 0x41, 0x54, 0x20, 0x80}, {0x20, 0x41, 0x54, 0x20, 0x80}},
    {" fcb ',,' ,$80", {0x2C, 0x20, 0x80}, {0x2C, 0x20, 0x80}},
    {" fcb 'x,';,0", {0x78, 0x3B, 0x00}, {0x78, 0x3B, 0x00}},
    {" fcb ',,',", {0x2C, 0x2C}, {0x2C, 0x2C}},
    {" fcb ' ,',  comment", {0x20, 0x2C}, {0x20, 0x2C}},
    {" fdb ' ,',", {0x00, 0x20, 0x00, 0x2C}, {0x00, 0x20, 0x00, 0x2C}},
    {" fdb ',*256+' ", {0x2C, 0x20}, {0x2C, 0x20}},
    {" ldd #' *256+',", {0xCC, 0x20, 0x2C}, {0xCC, 0x20, 0x2C}},
    {" fcb 'A+$80,'B", {0xC1, 0x42}, {0xC1, 0x42}},
    // strings of the default reading; as9 knew none, so with --as9 what reads as a constant is one
    {" fcb 'A B'  comment", {0x41, 0x20, 0x42}, {0x41}},
    {" fcb 'ok';x", {0x6F, 0x6B}, {0x6F, 0x6B}},
    {" fcb 'MINE',$80", {0x4D, 0x49, 0x4E, 0x45, 0x80}, {0x4D, 0x49, 0x4E, 0x45, 0x80}},
    {" fcb 'a,b'", {0x61, 0x2C, 0x62}, {}},
    {" fcb 'a,',1", {0x61, 0x2C, 0x01}, {}},
    {" fcb 'A+$80,' +1", {}, {0xC1, 0x21}},
    {" fcb 'A',',' x", {0x41, 0x2C}, {0x41, 0x2C}},
};

TEST(CharacterLists, CommaAndSpaceConstantsInListsAndExpressions) {
    for (const LineCase& c : kLines) {
        for (const bool as9 : {false, true}) {
            const Assembly a = assembleIn(" org $1000\n" + std::string(c.line) + "\n", as9);
            const std::vector<uint8_t>& expected = as9 ? c.as9Bytes : c.bytes;
            const std::string row = std::string("[") + c.line + "]" + (as9 ? " --as9" : "");
            if (expected.empty()) {
                EXPECT_TRUE(hasErrors(a.diagnostics)) << row << "\n" << allMessages(a);
                continue;
            }
            EXPECT_EQ(allMessages(a), "") << row;
            EXPECT_EQ(emittedBytes(a), expected) << row;
        }
    }
}

}  // namespace
}  // namespace ferrox::assembler::testing
