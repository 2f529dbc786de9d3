// Warnings: where the classic assemblers went on, ferrox-asm goes on too and says what it took. Each
// case gives its every message and the bytes it assembles to; -W error makes the same messages errors
// and -w silences them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "asm/listing_writer.h"
#include "formats/listing.h"
#include "tests/asm/assemble_text.h"

namespace ferrox::assembler::testing {
namespace {

struct WarningCase {
    const char* source;  // after " org $1000"
    const char* messages;
    std::vector<uint8_t> bytes;
};
const WarningCase kWarnings[] = {
    // values too wide for their field keep their low bits
    {" lda #300", "t.asm:2: warning: value 300 ($12c) truncated to 8 bits: $2c\n", {0x86, 0x2C}},
    {" lda #-129", "t.asm:2: warning: value -129 (-$81) truncated to 8 bits: $7f\n", {0x86, 0x7F}},
    {" ldx #$12345",
     "t.asm:2: warning: value 74565 ($12345) truncated to 16 bits: $2345\n",
     {0x8E, 0x23, 0x45}},
    {" lda $12345",
     "t.asm:2: warning: address 74565 ($12345) truncated to 16 bits: $2345\n",
     {0xB6, 0x23, 0x45}},
    {" ldx [$12345]",
     "t.asm:2: warning: address 74565 ($12345) truncated to 16 bits: $2345\n",
     {0xAE, 0x9F, 0x23, 0x45}},
    {" ldd -32769,x",
     "t.asm:2: warning: offset -32769 (-$8001) truncated to 16 bits: $7fff\n",
     {0xEC, 0x89, 0x7F, 0xFF}},
    {" lda <200,x",
     "t.asm:2: warning: offset 200 does not fit a signed 8-bit offset: taken as -56\n",
     {0xA6, 0x88, 0xC8}},
    {" lda <-129,pc",
     "t.asm:2: warning: offset -129 does not fit a signed 8-bit offset: taken as 127\n",
     {0xA6, 0x8C, 0x7F}},
    {" fcb 256,-129",
     "t.asm:2: warning: value 256 ($100) truncated to 8 bits: $00\n"
     "t.asm:2: warning: value -129 (-$81) truncated to 8 bits: $7f\n",
     {0x00, 0x7F}},
    {" fdb 70000", "t.asm:2: warning: value 70000 ($11170) truncated to 16 bits: $1170\n", {0x11, 0x70}},
    {" fcc 'a',$141", "t.asm:2: warning: value 321 ($141) truncated to 8 bits: $41\n", {0x61, 0x41}},
    {" fill $1ff,2", "t.asm:2: warning: value 511 ($1ff) truncated to 8 bits: $ff\n", {0xFF, 0xFF}},
    {"x equ 200\n lda #x*2", "t.asm:3: warning: value 400 ($190) truncated to 8 bits: $90\n", {0x86, 0x90}},
    // in range: no warning, signed or unsigned
    {" lda #-128\n lda #255\n ldd #-32768\n fdb 65535",
     "",
     {0x86, 0x80, 0x86, 0xFF, 0xCC, 0x80, 0x00, 0xFF, 0xFF}},
    // '<' takes the low byte; the page is checked only when the source declared one
    {" lda <$1234", "", {0x96, 0x34}},
    {" setdp $12\n lda <$1234", "", {0x96, 0x34}},
    {" setdp $20\n lda <$1234",
     "t.asm:3: warning: address $1234 is not in the direct page $20: low byte $34 used\n",
     {0x96, 0x34}},
    {" direct $20\n stx <$1234",
     "t.asm:3: warning: address $1234 is not in the direct page $20: low byte $34 used\n",
     {0x9F, 0x34}},
    {" setdp $20\n lda <$34", "", {0x96, 0x34}},
    // a zero offset with auto-increment is read as none
    {" lda 0,x+", "t.asm:2: warning: offset 0 with auto-increment or auto-decrement ignored\n", {0xA6, 0x80}},
    {" ldd [0,--y]",
     "t.asm:2: warning: offset 0 with auto-increment or auto-decrement ignored\n",
     {0xEC, 0xB3}},
    // the instructions the simulator does not run
    {" daa",
     "t.asm:2: warning: ferrox does not run 'daa': the simulator reports its code as an unknown "
     "instruction\n",
     {0x19}},
    {" SYNC",
     "t.asm:2: warning: ferrox does not run 'sync': the simulator reports its code as an unknown "
     "instruction\n",
     {0x13}},
    {" cwai #$ef",
     "t.asm:2: warning: ferrox does not run 'cwai': the simulator reports its code as an unknown "
     "instruction\n",
     {0x3C, 0xEF}},
    {"m macro\n lda #\\1\n endm\n m 300",
     "t.asm:5: warning: in macro 'm': value 300 ($12c) truncated to 8 bits: $2c\n",
     {0x86, 0x2C}},
};

TEST(Warnings, EachMessageAndTheBytesTaken) {
    for (const WarningCase& c : kWarnings) {
        const Assembly a = assembleText(" org $1000\n" + std::string(c.source) + "\n");
        EXPECT_EQ(allMessages(a), c.messages) << c.source;
        EXPECT_FALSE(hasErrors(a.diagnostics)) << c.source;
        EXPECT_EQ(emittedBytes(a), c.bytes) << c.source;
    }
}

// What cannot mean anything stays an error.
TEST(Warnings, WhatCannotMeanAnythingStaysAnError) {
    const char* kErrors[] = {
        " org $1000\n bra $1100",  // out of reach
        " lda nowhere",
        " lda 1,x+",
        " cwai $ef",  // CWAI has an immediate operand only
        " daa 5 extra words are a comment, daa has no operand\n lda #(",
    };
    for (const char* source : kErrors) EXPECT_TRUE(hasErrors(assembleText(source).diagnostics)) << source;
}

Assembly assembleWith(const std::string& text, WarningMode mode) {
    AssemblyOptions options;
    options.warnings = mode;
    return assemble({"t.asm", text}, options);
}

constexpr const char* kWarned = " org $1000\n lda #300\n daa\n";

TEST(Warnings, GoIntoTheListingAsCommentLines) {
    const Assembly a = assembleText(kWarned);
    const std::string listing = listingText(a, "t.asm");
    EXPECT_NE(listing.find("\n*** t.asm:2: warning: value 300 ($12c) truncated to 8 bits: $2c\n"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("\n* 0 errors, 2 warnings\n"), std::string::npos) << listing;
    std::istringstream in(listing);
    EXPECT_EQ(readListing(in), (std::vector<uint16_t>{0x1000, 0x1002})) << "the reader skips the warnings";
}

TEST(Warnings, AsErrorsAndSilenced) {
    const Assembly strict = assembleWith(kWarned, WarningMode::AsErrors);
    EXPECT_EQ(allMessages(strict),
              "t.asm:2: error: value 300 ($12c) truncated to 8 bits: $2c\n"
              "t.asm:3: error: ferrox does not run 'daa': the simulator reports its code as an unknown "
              "instruction\n");
    const Assembly quiet = assembleWith(kWarned, WarningMode::Silent);
    EXPECT_EQ(allMessages(quiet), "");
    EXPECT_EQ(listingText(quiet, "t.asm").find("***"), std::string::npos);
    EXPECT_EQ(emittedBytes(quiet), (std::vector<uint8_t>{0x86, 0x2C, 0x19}));
    // Errors are errors in every mode.
    EXPECT_TRUE(hasErrors(assembleWith(" lda nowhere\n", WarningMode::Silent).diagnostics));
}

}  // namespace
}  // namespace ferrox::assembler::testing
