// Commands given files that are no proper files: folders, pipes, dangling links, binary junk, names
// holding NUL bytes, a log that cannot be written. Each gets its one clear line (or none, where the
// file's content simply yields nothing) and the simulator neither crashes nor blocks.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/command_interpreter.h"
#include "board/console_bridge.h"
#include "board_fixture.h"
#include "core/memory_map.h"

namespace ferrox {
namespace {

using namespace std::string_literals;
using testing::BoardFixture;
namespace fs = std::filesystem;

std::string binaryJunk() {  // no '@' and no '*' anywhere
    std::string s;
    uint32_t v = 777;
    while (s.size() < 4096) {
        v = v * 1103515245 + 12345;
        const char c = char(v >> 16);
        if (c != '@' && c != '*') s.push_back(c);
    }
    return s;
}

// What a file name stands for in a case: made in the board's private folder before the command.
enum class Kind { Folder, Pipe, DanglingLink, Junk, FullDisk };

void make(BoardFixture& f, const std::string& name, Kind kind) {
    const fs::path path = f.folder / name;
    switch (kind) {
        case Kind::Folder: fs::create_directories(path); break;
        case Kind::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
        case Kind::DanglingLink: fs::create_symlink(f.folder / "nowhere", path); break;
        case Kind::Junk: f.writeFile(name, binaryJunk()); break;
        case Kind::FullDisk: fs::create_symlink("/dev/full", path); break;
    }
}

const std::string kCantOpen = "ERROR: Can't open object program file \"prog.obj\" .\n";

TEST_F(BoardFixture, SOfSomethingThatIsNoObjectFile) {
    struct Case {
        const char* name;
        Kind kind;
        std::string console;
    };
    const Case kCases[] = {
        {"a folder", Kind::Folder, kCantOpen},
        {"a pipe (reading it would block)", Kind::Pipe, kCantOpen},
        {"a dangling link", Kind::DanglingLink, kCantOpen},
        {"binary junk: nothing to load, nothing to say", Kind::Junk, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder / "prog.obj");
        make(*this, "prog.obj", c.kind);
        output.str("");
        board.machine.memory.bytes.fill(0x5A);
        EXPECT_EQ(interpretCommandLine(board, "S prog.obj\n"), 1);
        EXPECT_EQ(output.str(), c.console);
        EXPECT_EQ(board.trace.programName, "prog.obj");
        EXPECT_EQ(board.machine.cpu.PC, monitor::kCommandLoop);
        for (std::size_t a = 0; a < board.machine.memory.bytes.size(); ++a)
            ASSERT_EQ(board.machine.memory.bytes[a], 0x5A) << a;
    }
}

// A NUL byte in the name would open the file named by the part before it.
TEST_F(BoardFixture, SOfANameHoldingANulByte) {
    writeFile("prog", "@1000 41\n");
    writeFile("prog.obj", "@1000 41\n");
    const std::string line = "S prog\0.obj\n"s;
    EXPECT_EQ(interpretCommandLine(board, line), 1);
    EXPECT_EQ(output.str(), "ERROR: Can't open object program file \"prog\0.obj\" .\n"s);
    EXPECT_EQ(board.machine.memory.bytes[0x1000], 0x00);
}

TEST_F(BoardFixture, ResetWithAMonitorImageThatIsAFolderStopsTheBoard) {
    make(*this, monitor::kImageFile, Kind::Folder);
    EXPECT_EQ(interpretCommandLine(board, "R\n"), 0);
    EXPECT_EQ(output.str(),
              "ERROR: Can't open object program file \"kernrom.obj\" .\n       Can't start ferrox\n");
}

// g with logging prepared, when the listing, the watch list or the log is no proper file.
TEST_F(BoardFixture, GWithFilesThatAreNoProperFiles) {
    const std::string kListing = "    1        1000 86 01    lda #1\n";
    const std::string kStarts = "User program with logging starts........ Generating prog.log ......\n";
    const std::string kNoListing = "ERROR: Can't open lst file \"prog.lst\"\n       Can't start ferrox\n";
    struct Case {
        const char* name;
        const char* file;
        Kind kind;
        std::string console;
        int result;
        bool logOpen;
        std::vector<uint16_t> listing;
    };
    const Case kCases[] = {
        {"the listing is a folder", "prog.lst", Kind::Folder, kNoListing, 0, false, {}},
        {"the listing is a pipe", "prog.lst", Kind::Pipe, kNoListing, 0, false, {}},
        {"the listing is binary junk: nothing is traced", "prog.lst", Kind::Junk, kStarts, 1, true, {}},
        {"the watch list is a folder: the old one stays",
         "prog.lim",
         Kind::Folder,
         kStarts,
         1,
         true,
         {0x1000}},
        {"the watch list is a pipe: the old one stays", "prog.lim", Kind::Pipe, kStarts, 1, true, {0x1000}},
        {"the log is a pipe nobody reads",
         "prog.log",
         Kind::Pipe,
         kStarts + "ERROR: Can't create log file \"prog.log\"\n",
         1,
         false,
         {0x1000}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"prog.lst", "prog.lim", "prog.log"}) fs::remove_all(folder / name);
        if (std::string(c.file) != "prog.lst") writeFile("prog.lst", kListing);
        make(*this, c.file, c.kind);
        board.trace.programName = "prog.obj";
        board.trace.loggingPrepared = true;
        board.run.stopped = false;
        board.trace.watchList = {0x2000};
        output.str("");
        EXPECT_EQ(interpretCommandLine(board, "g 1000\n"), c.result);
        EXPECT_EQ(output.str(), c.console);
        EXPECT_EQ(isOpen(board.trace.log), c.logOpen);
        if (c.result == 1) {
            EXPECT_EQ(board.trace.listing.inOrder, c.listing);
            EXPECT_EQ(board.trace.watchList, std::vector<uint16_t>{0x2000});
        }
        closeLog(board.trace.log);
    }
}

// A log that cannot be written (a full disk): the end of the run says so instead of losing the
// records silently.
TEST_F(BoardFixture, ALogThatCannotBeWrittenIsReportedAtTheEndOfTheRun) {
    writeFile("prog.lst", "    1        1000 86 01    lda #1\n");
    make(*this, "prog.log", Kind::FullDisk);
    board.trace.programName = "prog.obj";
    board.trace.loggingPrepared = true;
    ASSERT_EQ(interpretCommandLine(board, "g 1000\n"), 1);
    ASSERT_TRUE(isOpen(board.trace.log));
    writeLogHeader(board.trace.log, 0x1000);
    writeLogInstruction(board.trace.log, 0x86, 1, 0x01);
    writeLogSnapshot(board.trace.log, board.machine.cpu, board.trace.watchList);
    output.str("");
    serveConsoleHooks(board, monitor::kUserProgramEnd);
    EXPECT_EQ(output.str(),
              "User program with logging stopped. (Preparation for logging is cancelled.)\n"
              "ERROR: Can't write log file \"prog.log\" completely\n");
}

}  // namespace
}  // namespace ferrox
