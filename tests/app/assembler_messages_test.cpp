// The real ferrox-asm on a beginner's usual mistakes (each with the one line it gets), on a typo after a
// good build (no old program left to load), on --lim with an expression, and on every program the
// project ships or tests with: none of them gets a warning it did not have.
#include <filesystem>
#include <string>
#include <vector>

#include "session.h"

namespace ferrox {
namespace {

namespace fs = std::filesystem;
using testing::SessionFixture;

struct MistakeCase {
    const char* what;
    const char* source;
    const char* message;  // everything ferrox-asm writes, after "prog.asm:"
};

const MistakeCase kMistakes[] = {
    {"an instruction from the first column", "        ORG     $1000\nLDA     #1\n",
     "2: error: 'LDA' in the first column is read as a label, and '#1' as its mnemonic: indent the "
     "instruction\n"},
    {"a mnemonic with two letters swapped", "        ORG     $1000\nLOOP    BQE     LOOP\n",
     "2: error: unknown mnemonic 'BQE' (did you mean 'BEQ'?)\n"},
    {"a label with two letters swapped", "        ORG     $1000\nREAD    BRA     REDA\n",
     "2: error: undefined symbol 'REDA' (did you mean 'READ'?)\n"},
    {"a service without board.inc", "        ORG     $1000\n        JSR     PUTCH\n",
     "2: error: undefined symbol 'PUTCH' (PUTCH is a monitor service: INCLUDE \"board.inc\")\n"},
    {"a constant used as an address", "COUNT   EQU     5\n        ORG     $1000\n        LDB     COUNT\n",
     "3: warning: COUNT is a constant (EQU $0005): did you mean '#COUNT'? Without '#', LDB reads memory at "
     "$0005, the monitor's\n"},
    {"the same warning silenced",
     "COUNT   EQU     5\n        ORG     $1000\n        LDB     COUNT   ; NOWARN: the monitor's cell\n", ""},
    {"a space for a comma", "        ORG     $1000\n        PSHS    A B\n",
     "2: warning: only 'A' is pushed: registers are separated by commas, as in 'A,B'\n"},
    {"an indexed form without its comma", "        ORG     $1000\n        LDA     X+\n",
     "2: error: indexed forms are written ',X+'\n"},
};

TEST_F(SessionFixture, AssemblerNamesTheMistakeAndWhatToWrite) {
    for (const MistakeCase& c : kMistakes) {
        SCOPED_TRACE(c.what);
        writeFile("prog.asm", c.source);
        const bool error = std::string(c.message).find("error:") != std::string::npos;
        EXPECT_EQ(assemble("prog.asm") != 0, error);
        const std::string expected = *c.message ? std::string("prog.asm:") + c.message : "";
        EXPECT_EQ(readFile("asm.out"), expected);
        fs::remove(folder / "prog.obj");
        fs::remove(folder / "prog.lst");
    }
}

// The old prog.obj of a good build is gone after a typo, so S loads nothing rather than the old program.
TEST_F(SessionFixture, ATypoAfterAGoodBuildLeavesNoOldProgram) {
    writeFile("prog.asm", "        ORG     $1000\nSTART   LDA     #$5A\n        RTS\n");
    ASSERT_EQ(assemble("prog.asm"), 0) << readFile("asm.out");
    EXPECT_NE(run("S prog.obj\nd 1000\nQ\n").find("1000: 86 5a 39"), std::string::npos);

    writeFile("prog.asm", "        ORG     $1000\nSTART   LDA     #$5A\n        RST\n");
    EXPECT_NE(assemble("prog.asm"), 0);
    EXPECT_EQ(readFile("asm.out"),
              "prog.asm:3: error: unknown mnemonic 'RST' (did you mean 'RTS'?)\n"
              "ferrox-asm: no files written; removed the old 'prog.obj', 'prog.lst'\n");
    EXPECT_FALSE(fs::exists(folder / "prog.obj"));
    EXPECT_FALSE(fs::exists(folder / "prog.lst"));
    EXPECT_EQ(run("S prog.obj\nd 1000\nQ\n").find("86 5a 39"), std::string::npos);
}

TEST_F(SessionFixture, WatchListOfAnExpression) {
    writeFile("prog.asm", "        ORG     $1000\nCOUNTS  RMB     10\nTOTAL   RMB     2\n");
    const std::string command = "cd '" + folder.string() + "' && '" FERROX_ASM "' --lim 'COUNTS+7,TOTAL' " +
                                "prog.asm > asm.out 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile("asm.out");
    EXPECT_EQ(readFile("prog.lim"), "1007\n100a\n");
}

// Every program of the examples, the benchmarks, the monitor and the tests' sources assembles with no
// warning of the kinds this assembler adds for beginners, and the programs the project ships with none
// at all. The monitor names its own memory with EQU and must stay warning-free.
TEST_F(SessionFixture, NoProgramOfTheProjectGetsANewWarning) {
    const fs::path source = FERROX_SOURCE_FOLDER;
    struct Folder {
        fs::path path;
        bool shipped;  // a program users get: no warning at all
    };
    const std::vector<Folder> folders = {
        {source / "examples", true},
        {source / "examples" / "grading", true},
        {source / "bench" / "programs", true},
        {source / "rom", true},
        {source / "tests" / "grade" / "class", false},
        {source / "tests" / "grade" / "class" / "bob", false},
        {source / "tests" / "grade" / "class" / "ivan", false},
        {source / "tests" / "fuzz" / "corpus" / "assembler", false},
    };
    const std::string includes = " -I '" + (fs::path(FERROX_BIN_FOLDER) / "rom").string() + "' -I '" +
                                 (source / "rom").string() + "' -I '" +
                                 (source / "bench" / "programs").string() + "'";
    int programs = 0;
    for (const Folder& f : folders) {
        for (const fs::directory_entry& entry : fs::directory_iterator(f.path)) {
            if (entry.path().extension() != ".asm") continue;
            ++programs;
            const std::string command = "cd '" + folder.string() + "' && '" FERROX_ASM "'" + includes +
                                        " -o out.obj -l out.lst '" + entry.path().string() +
                                        "' > asm.out 2>&1";
            const int status = std::system(command.c_str());
            const std::string out = readFile("asm.out");
            // The teacher's guide's submission without ORG shows that warning on purpose.
            const bool deliberateWarning = entry.path().filename() == "dora.asm";
            if (f.shipped && !deliberateWarning) {
                EXPECT_EQ(status, 0) << entry.path() << "\n" << out;
                EXPECT_EQ(out, "") << entry.path();
            }
            for (const char* added : {"is a constant (EQU", "did you mean '#"})
                EXPECT_EQ(out.find(added), std::string::npos) << entry.path() << "\n" << out;
        }
    }
    EXPECT_GE(programs, 40) << "the folders hold the project's programs";
}

}  // namespace
}  // namespace ferrox
