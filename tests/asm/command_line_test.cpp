// The ferrox-asm program: its options, and the files it writes (or, on an error, does not write).
#include "asm/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

struct OptionCase {
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, int64_t>> definitions;
    bool as9;
    WarningMode warnings;
    std::vector<std::string> outputs;  // S-records, Intel HEX, binary
    const char* error;
};
const OptionCase kOptions[] = {
    {{"p.asm"}, {}, false, WarningMode::Report, {"", "", ""}, ""},
    {{"-D", "DEBUG", "-DLEVEL=$10", "-D", "X=2*3", "p.asm"},
     {{"DEBUG", 1}, {"LEVEL", 16}, {"X", 6}},
     false,
     WarningMode::Report,
     {"", "", ""},
     ""},
    {{"-D", "X=1", "-D", "X=2", "p.asm"}, {{"X", 2}}, false, WarningMode::Report, {"", "", ""}, ""},
    {{"--as9", "-W", "error", "p.asm"}, {}, true, WarningMode::AsErrors, {"", "", ""}, ""},
    {{"-Werror", "p.asm"}, {}, false, WarningMode::AsErrors, {"", "", ""}, ""},
    {{"-w", "p.asm"}, {}, false, WarningMode::Silent, {"", "", ""}, ""},
    {{"--srec", "p.s19", "--ihex", "p.hex", "--bin", "p.bin", "p.asm"},
     {},
     false,
     WarningMode::Report,
     {"p.s19", "p.hex", "p.bin"},
     ""},
    {{"-D", "1X", "p.asm"}, {}, false, WarningMode::Report, {"", "", ""}, "-D needs a symbol name, not '1X'"},
    {{"-D", "X=", "p.asm"}, {}, false, WarningMode::Report, {"", "", ""}, "-D X: '' is not a number"},
    {{"-D", "X=Y", "p.asm"}, {}, false, WarningMode::Report, {"", "", ""}, "-D X: 'Y' is not a number"},
    {{"-W", "all", "p.asm"},
     {},
     false,
     WarningMode::Report,
     {"", "", ""},
     "unknown warning option 'all' (only -W error)"},
    {{"p.asm", "--srec"}, {}, false, WarningMode::Report, {"", "", ""}, "option --srec needs a value"},
};

TEST(CommandLine, NewOptions) {
    for (const OptionCase& c : kOptions) {
        const CommandLine command = parseCommandLine(c.arguments);
        const std::string name = c.arguments[0] + " " + c.arguments[1 % c.arguments.size()];
        EXPECT_EQ(command.error, c.error) << name;
        std::vector<std::pair<std::string, int64_t>> definitions;
        for (const Definition& d : command.definitions) definitions.emplace_back(d.name, d.value);
        EXPECT_EQ(definitions, c.definitions) << name;
        EXPECT_EQ(command.as9, c.as9) << name;
        EXPECT_EQ(command.warnings, c.warnings) << name;
        EXPECT_EQ((std::vector<std::string>{command.srecordFile, command.intelHexFile, command.binaryFile}),
                  c.outputs)
            << name;
    }
}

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
    EXPECT_FALSE(fs::exists(folder.path / ".prog.obj.part"));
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

TEST(CommandLine, WritesTheOtherFormatsOfTheSameImage) {
    const Folder folder;
    const std::string source =
        folder.write("p.asm",
                     "        org $1000\nstart   fcb $8e,$12,$34,$39\n        org $1003\n        fcb $39\n"
                     "        org $100e\n        fcb 1,2,3\n        end start\n");
    std::string out, err;
    const fs::path p = folder.path;
    ASSERT_EQ(run({"--srec", (p / "p.s19").string(), "--ihex", (p / "p.hex").string(), "--bin",
                   (p / "p.bin").string(), source},
                  out, err),
              0);
    EXPECT_EQ(err, source + ":4: warning: bytes at $1003 emitted again\n");
    // Worked out by hand. S-records: the ones' complement of the sum of count, address and data
    // (07+10+00+8e+12+34+39 = $124: $db); a record ends at a gap and at a 16-byte boundary; S9 has END's
    // address. Intel HEX: the two's complement of the sum of count, address, type and data.
    EXPECT_EQ(Folder::read(p / "p.s19"),
              "S10710008E123439DB\n"
              "S105100E0102D9\n"
              "S104101003D8\n"
              "S9031000EC\n");
    EXPECT_EQ(Folder::read(p / "p.hex"),
              ":041000008E123439DF\n"
              ":02100E000102DD\n"
              ":0110100003DC\n"
              ":00000001FF\n");
    const std::string gap(10, '\xff');
    EXPECT_EQ(Folder::read(p / "p.bin"), "\x8e\x12\x34\x39" + gap + "\x01\x02\x03");
    EXPECT_EQ(Folder::read(p / "p.obj").substr(0, 6), "@1000 ") << "the board's file as ever";
}

TEST(CommandLine, DefinitionsAndWarningOptions) {
    const Folder folder;
    const std::string source = folder.write(
        "d.asm", " ifndef LEVEL\nLEVEL equ 1\n endif\n org $1000\n fcb LEVEL,DEBUG\n lda #256\n");
    std::string out, err;
    EXPECT_EQ(run({"-D", "DEBUG", "-D", "LEVEL=$20", source}, out, err), 0);
    EXPECT_EQ(err, source + ":6: warning: value 256 ($100) truncated to 8 bits: $00\n");
    EXPECT_EQ(Folder::read(folder.path / "d.obj"), "@1000 20018600000000000000000000000000b7\nE\n");
    const std::string listing = Folder::read(folder.path / "d.lst");
    EXPECT_NE(listing.find("\n*** " + source + ":6: warning: value 256"), std::string::npos) << listing;
    EXPECT_NE(listing.find("\n*   DEBUG               0001  equ\n"), std::string::npos) << listing;

    EXPECT_EQ(run({"-w", "-D", "DEBUG", source}, out, err), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(Folder::read(folder.path / "d.lst").find("***"), std::string::npos);

    fs::remove(folder.path / "d.obj");
    EXPECT_EQ(run({"-W", "error", "-D", "DEBUG", source}, out, err), 1);
    EXPECT_EQ(err, source + ":6: error: value 256 ($100) truncated to 8 bits: $00\n" +
                       "ferrox-asm: no files written; removed the old '" + (folder.path / "d.lst").string() +
                       "'\n");
    EXPECT_FALSE(fs::exists(folder.path / "d.obj"));

    EXPECT_EQ(run({source}, out, err), 1);
    EXPECT_EQ(err, source + ":5: error: undefined symbol 'DEBUG'\n" + source +
                       ":6: warning: value 256 ($100) truncated to 8 bits: $00\n");
    const std::string twice = folder.write("twice.asm", "DEBUG equ 0\n");
    EXPECT_EQ(run({"-D", "DEBUG", twice}, out, err), 1);
    EXPECT_EQ(err, twice + ":1: error: duplicate symbol 'DEBUG' (first defined by -D on the command line)\n");
}

TEST(CommandLine, As9FromTheCommandLine) {
    const Folder folder;
    const std::string source = folder.write("t.asm", " org $1000\n lda later\n fcb 2+3*4\nlater equ $20\n");
    std::string out, err;
    EXPECT_EQ(run({"--as9", source}, out, err), 0) << err;
    EXPECT_EQ(Folder::read(folder.path / "t.obj"), "@1000 b6002014000000000000000000000000fa\nE\n");
    EXPECT_EQ(run({source}, out, err), 0) << err;
    EXPECT_EQ(Folder::read(folder.path / "t.obj"), "@1000 96200e00000000000000000000000000d4\nE\n");
}

TEST(CommandLine, CyclesInTheListingOnlyWhenAsked) {
    const Folder folder;
    const std::string source = folder.write("t.asm", " org $1000\n lda ,x+\n");
    std::string out, err;
    for (const char* option : {"-c", "--cycles"}) {
        ASSERT_EQ(run({option, source}, out, err), 0) << err;
        EXPECT_NE(Folder::read(folder.path / "t.lst").find("    2 4+2    1000 a6 80"), std::string::npos)
            << option << "\n"
            << Folder::read(folder.path / "t.lst");
    }
    ASSERT_EQ(run({source}, out, err), 0) << err;
    EXPECT_NE(Folder::read(folder.path / "t.lst").find("    2        1000 a6 80"), std::string::npos)
        << Folder::read(folder.path / "t.lst");
}

struct WatchListCase {
    const char* name;
    std::vector<std::string> options;  // before the source
    const char* watchList;             // the .lim written, or nullptr for none
    const char* error;
};
const WatchListCase kWatchLists[] = {
    {"one label", {"--lim", "TOTAL"}, "1039\n", ""},
    {"several labels in order", {"--lim", "COUNT,start,TOTAL,big"}, "0005\n1000\n1039\nbeef\n", ""},
    {"repeated option", {"--lim", "TOTAL", "--lim", "start,COUNT"}, "1039\n1000\n0005\n", ""},
    {"an undefined name",
     {"--lim", "TOTAL,missing"},
     nullptr,
     "ferrox-asm: --lim: undefined symbol 'missing'\n"},
    {"another case is another symbol",
     {"--lim", "total"},
     nullptr,
     "ferrox-asm: --lim: undefined symbol 'total'\n"},
    // expressions, as in an operand
    {"expressions", {"--lim", "TOTAL+7,COUNT*2,start+COUNT-1,$20,', "}, "1040\n000a\n1004\n0020\n002c\n", ""},
    {"precedence", {"--lim", "start+COUNT*2"}, "100a\n", ""},
    {"left to right with --as9", {"--as9", "--lim", "start+COUNT*2"}, "200a\n", ""},
    {"a malformed expression", {"--lim", "TOTAL+"}, nullptr, "ferrox-asm: --lim: 'TOTAL+': missing value\n"},
    {"an undefined name in an expression",
     {"--lim", "COUNTS+7"},
     nullptr,
     "ferrox-asm: --lim: undefined symbol 'COUNTS'\n"},
    {"not an address",
     {"--lim", "big*16"},
     nullptr,
     "ferrox-asm: --lim: 'big*16' is 782064, not an address\n"},
};

TEST(CommandLine, WatchListOfNamedLabels) {
    const Folder folder;
    const std::string source = folder.write(
        "prog.asm",
        "COUNT equ 5\nbig equ $beef\n org $1000\nstart lda #COUNT\n rts\n org $1039\nTOTAL rmb 1\n");
    for (const WatchListCase& c : kWatchLists) {
        for (const char* file : {"prog.obj", "prog.lst", "prog.lim"}) fs::remove(folder.path / file);
        std::vector<std::string> arguments = c.options;
        arguments.push_back(source);
        std::string out, err;
        EXPECT_EQ(run(arguments, out, err), c.watchList ? 0 : 1) << c.name;
        EXPECT_EQ(err, c.error) << c.name;
        if (c.watchList) {
            EXPECT_EQ(Folder::read(folder.path / "prog.lim"), c.watchList) << c.name;
            EXPECT_TRUE(fs::exists(folder.path / "prog.obj")) << c.name;
        } else {
            EXPECT_FALSE(fs::exists(folder.path / "prog.lim")) << c.name;
            EXPECT_FALSE(fs::exists(folder.path / "prog.obj")) << c.name;
        }
    }
}

// After an error nothing is written, and what an earlier run left under the same names goes, so that an
// old program is never loaded as the new one. Only ordinary files: a link, a FIFO and the source itself,
// named as outputs, stay.
TEST(CommandLine, AnErrorRemovesTheFilesOfAnEarlierRun) {
    const Folder folder;
    const fs::path p = folder.path;
    const std::string source = folder.write("prog.asm", " org $1000\nhere rts\n");
    std::string out, err;
    ASSERT_EQ(run({"--lim", "here", "--srec", (p / "prog.s19").string(), source}, out, err), 0) << err;
    for (const char* file : {"prog.obj", "prog.lst", "prog.lim", "prog.s19"})
        ASSERT_TRUE(fs::exists(p / file));

    folder.write("prog.asm", " org $1000\nhere rts\n bra heer\n");
    EXPECT_EQ(run({"--lim", "here", "--srec", (p / "prog.s19").string(), source}, out, err), 1);
    EXPECT_EQ(err, source + ":3: error: undefined symbol 'heer' (did you mean 'here'?)\n" +
                       "ferrox-asm: no files written; removed the old '" + (p / "prog.obj").string() +
                       "', '" + (p / "prog.lst").string() + "', '" + (p / "prog.s19").string() + "', '" +
                       (p / "prog.lim").string() + "'\n");
    for (const char* file : {"prog.obj", "prog.lst", "prog.lim", "prog.s19"})
        EXPECT_FALSE(fs::exists(p / file));

    // nothing left to remove: the errors alone
    EXPECT_EQ(run({source}, out, err), 1);
    EXPECT_EQ(err, source + ":3: error: undefined symbol 'heer' (did you mean 'here'?)\n");

    // a --lim that fails removes the files as well
    folder.write("prog.asm", " org $1000\nhere rts\n");
    ASSERT_EQ(run({source}, out, err), 0) << err;
    EXPECT_EQ(run({"--lim", "nowhere", source}, out, err), 1);
    EXPECT_EQ(
        err,
        "ferrox-asm: --lim: undefined symbol 'nowhere'\nferrox-asm: no files written; removed the old '" +
            (p / "prog.obj").string() + "', '" + (p / "prog.lst").string() + "'\n");

    // what is not an ordinary file stays, and so does what a link points to
    const std::string target = folder.write("kept.txt", "keep me");
    fs::create_symlink(target, p / "linked.lst");
    ASSERT_EQ(mkfifo((p / "pipe.obj").c_str(), 0600), 0);
    folder.write("prog.asm", " org $1000\n bogus\n");
    EXPECT_EQ(run({"-o", (p / "pipe.obj").string(), "-l", (p / "linked.lst").string(), source}, out, err), 1);
    EXPECT_EQ(err, source + ":2: error: unknown mnemonic 'bogus'\n");
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(p / "pipe.obj")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(p / "linked.lst")));
    EXPECT_EQ(Folder::read(target), "keep me");

    // nor is the source removed when an option names it as an output
    EXPECT_EQ(run({"-o", source, source}, out, err), 1);
    EXPECT_EQ(Folder::read(source), " org $1000\n bogus\n");
}

TEST(CommandLine, WatchListBesideTheObjectFile) {
    const Folder folder;
    const std::string source = folder.write("p.asm", " org $1000\nhere rts\n");
    std::string out, err;
    EXPECT_EQ(run({"-o", (folder.path / "inc" / "q.obj").string(), "--lim", "here", source}, out, err), 0)
        << err;
    EXPECT_EQ(Folder::read(folder.path / "inc" / "q.lim"), "1000\n");
    EXPECT_FALSE(fs::exists(folder.path / "p.lim"));
    EXPECT_EQ(run({source}, out, err), 0) << err;
    EXPECT_FALSE(fs::exists(folder.path / "p.lim")) << "no --lim, no watch list";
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
