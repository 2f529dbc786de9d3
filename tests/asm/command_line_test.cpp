// The ferrox-asm program: its options, and the files it writes (or, on an error, does not write).
#include "asm/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ferrox::assembler::testing {
namespace {

namespace fs = std::filesystem;

struct ParseCase {
    std::vector<std::string> arguments;
    const char* source;
    const char* object;
    const char* listing;
    std::vector<std::string> includes;
    const char* error;
};
const ParseCase kParses[] = {
    {{"prog.asm"}, "prog.asm", "prog.obj", "prog.lst", {}, ""},
    {{"dir/prog.s"}, "dir/prog.s", "dir/prog.obj", "dir/prog.lst", {}, ""},
    {{"-o", "a.obj", "-l", "b.lst", "p.asm"}, "p.asm", "a.obj", "b.lst", {}, ""},
    {{"-oa.obj", "-I", "inc", "-Irom", "p.asm"}, "p.asm", "a.obj", "p.lst", {"inc", "rom"}, ""},
    {{}, "", "", "", {}, "no source file"},
    {{"a.asm", "b.asm"}, "a.asm", "a.obj", "a.lst", {}, "more than one source file"},
    {{"-x", "a.asm"}, "a.asm", "a.obj", "a.lst", {}, "unknown option -x"},
    {{"a.asm", "-o"}, "a.asm", "a.obj", "a.lst", {}, "option -o needs a value"},
};

TEST(CommandLine, Parsing) {
    for (const ParseCase& c : kParses) {
        const CommandLine command = parseCommandLine(c.arguments);
        const std::string name = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(command.source, c.source) << name;
        EXPECT_EQ(command.objectFile, c.object) << name;
        EXPECT_EQ(command.listingFile, c.listing) << name;
        EXPECT_EQ(command.includeDirectories, c.includes) << name;
        EXPECT_EQ(command.error, c.error) << name;
    }
}

struct Folder {
    fs::path path =
        fs::path(::testing::TempDir()) /
        ("ferrox_asm_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    Folder() {
        fs::remove_all(path);
        fs::create_directories(path / "inc");
    }
    ~Folder() { fs::remove_all(path); }
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary) << text;
        return (path / name).string();
    }
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

int run(const std::vector<std::string>& arguments, std::string& out, std::string& err) {
    std::ostringstream o, e;
    const int status = runAssembler(parseCommandLine(arguments), o, e);
    out = o.str();
    err = e.str();
    return status;
}

TEST(CommandLine, WritesObjectAndListingBesideTheSource) {
    const Folder folder;
    folder.write("inc/board.inc", "putc equ $fdd6\n");
    const std::string source = folder.write("prog.asm", " include board.inc\n org $1000\n jsr putc\n rts\n");
    std::string out, err;
    EXPECT_EQ(run({"-I", (folder.path / "inc").string(), source}, out, err), 0) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(Folder::read(folder.path / "prog.obj"), "@1000 bdfdd639000000000000000000000000d9\nE\n");
    EXPECT_NE(Folder::read(folder.path / "prog.lst").find("1000 bd fd d6"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.path / "prog.obj.tmp"));
}

TEST(CommandLine, AnErrorWritesNoFileAndExitsWithOne) {
    const Folder folder;
    const std::string source = folder.write("bad.asm", " org $1000\n lda #1\n lda undefined\n bra\n");
    std::string out, err;
    EXPECT_EQ(run({source}, out, err), 1);
    EXPECT_EQ(err, source + ":3: error: undefined symbol 'undefined'\n" + source +
                       ":4: error: 'bra' needs a target\n");
    EXPECT_FALSE(fs::exists(folder.path / "bad.obj"));
    EXPECT_FALSE(fs::exists(folder.path / "bad.lst"));
}

TEST(CommandLine, WarningsAloneStillWriteTheFiles) {
    const Folder folder;
    const std::string source = folder.write("w.asm", " org $1000\n fcb 1\n org $1000\n fcb 2\n");
    std::string out, err;
    EXPECT_EQ(run({source}, out, err), 0);
    EXPECT_EQ(err, source + ":4: warning: bytes at $1000 emitted again\n");
    EXPECT_TRUE(fs::exists(folder.path / "w.obj"));
}

TEST(CommandLine, MissingSourceHelpAndVersion) {
    std::string out, err;
    EXPECT_EQ(run({"/nonexistent/none.asm"}, out, err), 1);
    EXPECT_EQ(err, "ferrox-asm: error: cannot open '/nonexistent/none.asm'\n");
    EXPECT_EQ(run({"--help"}, out, err), 0);
    EXPECT_EQ(out.rfind("usage: ferrox-asm", 0), 0u);
    EXPECT_EQ(run({"--version"}, out, err), 0);
    EXPECT_EQ(out, "ferrox-asm 1.0\n");
    EXPECT_EQ(run({}, out, err), 1);
    EXPECT_EQ(err.rfind("ferrox-asm: no source file\n", 0), 0u);
}

}  // namespace
}  // namespace ferrox::assembler::testing
