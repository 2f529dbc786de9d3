// Sources no one should write, and sources that arrive damaged: every error is reported with its file
// and line, nothing crashes or runs away, and no object file is written when there is an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "asm/command_line.h"
#include "tests/asm/assemble_text.h"

namespace ferrox::assembler::testing {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

TEST(Robustness, DamagedSources) {
    struct Case {
        const char* name;
        std::string source;
        std::string messages;  // every diagnostic, one a line
        std::vector<uint8_t> bytes;
    };
    const Case kCases[] = {
        {"CR LF line ends", " org $1000\r\n nop\r\n lda #1\r\n", "", {0x12, 0x86, 0x01}},
        {"lone CRs end lines too",
         " nop\r lda #1\r bogus\r",
         "t.asm:3: error: unknown mnemonic 'bogus'\n",
         {}},
        {"no final newline", " nop\n bogus", "t.asm:2: error: unknown mnemonic 'bogus'\n", {}},
        {"a NUL byte as a label is shown escaped",
         " nop\n\0 nop\n"s,
         "t.asm:2: error: bad symbol name '\\x00'\n",
         {}},
        {"control characters in a mnemonic are shown escaped",
         " n\x01\x1bp\n",
         "t.asm:1: error: unknown mnemonic 'n\\x01\\x1bp'\n",
         {}},
        {"a 1 MB comment", " org $1000\n nop ; " + std::string(1 << 20, 'c') + "\n rts\n", "", {0x12, 0x39}},
        {"a 1 MB line of spaces before a comment",
         " org $1000\n fcb 1" + std::string(1 << 20, ' ') + "x\n",
         "",
         {0x01}},
        {"INCLUDE of itself", " include \"t.inc\"\n", "t.inc:1: error: 't.inc' includes itself\n", {}},
        {"a macro that calls itself",
         "m macro\n m\n endm\n m\n",
         "t.asm:4: error: in macro 'm': macros nested deeper than 16 (does 'm' call itself?)\n",
         {}},
    };
    for (const Case& c : kCases) {
        const Assembly a = assembleText(c.source, {{"t.inc", " include \"t.inc\"\n"}});
        EXPECT_EQ(allMessages(a), c.messages) << c.name;
        if (c.messages.empty()) {
            EXPECT_EQ(emittedBytes(a), c.bytes) << c.name;
        }
    }
}

// A macro that calls itself twice doubles at every level: the pass that reaches the limit on lines is
// the last one, since every further pass would only repeat it.
TEST(Robustness, RunawayExpansionEndsAfterOnePass) {
    struct Case {
        const char* name;
        std::string source;
    };
    const Case kCases[] = {
        {"a macro calling itself twice, with an error on every line", "m macro\n bogus\n m\n m\n endm\n m\n"},
    };
    for (const Case& c : kCases) {
        const Assembly a = assembleText(c.source);
        EXPECT_EQ(a.passes, 1) << c.name;
        EXPECT_NE(allMessages(a).find("lines to assemble"), std::string::npos) << c.name;
    }
}

// Random bytes: many errors, each with its file and a line within the source.
TEST(Robustness, BinaryJunkGivesErrorsWithFileAndLine) {
    std::string junk;
    uint32_t v = 99;
    for (int i = 0; i < 20000; ++i) {
        v = v * 1103515245 + 12345;
        junk.push_back(char(v >> 16));
    }
    int lines = 1;
    for (char c : junk) lines += c == '\n' || c == '\r';
    const Assembly a = assembleText(junk);
    ASSERT_TRUE(hasErrors(a.diagnostics));
    for (const Diagnostic& d : a.diagnostics) {
        EXPECT_EQ(d.file, "t.asm");
        EXPECT_GE(d.line, 1);
        EXPECT_LE(d.line, lines);
        const std::string shown = formatDiagnostic(d);
        for (char c : shown) ASSERT_FALSE(static_cast<unsigned char>(c) < 0x20) << shown;
    }
}

struct Folder {
    fs::path path = fs::path(::testing::TempDir()) / "ferrox_asm_robustness";
    Folder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary) << text;
        return (path / name).string();
    }
};

// The program on files: a folder as the source or as an include, a source that includes itself, an
// error in an include. Each exits 1 and writes neither file.
TEST(Robustness, TheProgramWritesNothingWhenThereIsAnError) {
    const Folder folder;
    fs::create_directories(folder.path / "dir.asm");
    folder.write("self.asm", " nop\n include \"self.asm\"\n");
    folder.write("incdir.asm", " include \"dir.asm\"\n");
    folder.write("bad.inc", " nop\n bogus\n");
    folder.write("usesbad.asm", " include \"bad.inc\"\n");
    const std::string p = folder.path.string() + "/";
    struct Case {
        const char* source;
        std::string errors;
    };
    const Case kCases[] = {
        {"dir.asm", "ferrox-asm: error: cannot open '" + p + "dir.asm'\n"},
        {"incdir.asm", p + "incdir.asm:1: error: cannot open include file 'dir.asm' (looked in " +
                           folder.path.string() + ")\n"},
        {"self.asm", p + "self.asm:2: error: 'self.asm' includes itself\n"},
        {"usesbad.asm", p + "bad.inc:2: error: unknown mnemonic 'bogus'\n"},
    };
    for (const Case& c : kCases) {
        std::ostringstream out, err;
        EXPECT_EQ(runAssembler(parseCommandLine({p + c.source}), out, err), 1) << c.source;
        EXPECT_EQ(err.str(), c.errors) << c.source;
        const std::string base = p + fs::path(c.source).stem().string();
        EXPECT_FALSE(fs::exists(base + ".obj")) << c.source;
        EXPECT_FALSE(fs::exists(base + ".lst")) << c.source;
    }
}

}  // namespace
}  // namespace ferrox::assembler::testing
