// ferrox as a tool on the PATH: what it answers on its command line, the settings it takes from the
// environment, where it finds the monitor, and an installation used from an empty folder.
#include <string>

#include "board/exit_status.h"
#include "session.h"

namespace ferrox {
namespace {

using testing::SessionFixture;

using testing::kBanner;
const std::string kNoMonitor =
    "ERROR: Can't open object program file \"kernrom.obj\" .\n       Can't start ferrox\n";

struct Answer {
    int status = -1;
    std::string out, errors;
};

struct ToolFixture : SessionFixture {
    // Runs `command` in the folder with `input` (a file there) on its standard input.
    Answer shell(const std::string& command, const std::string& input = "/dev/null") const {
        const std::string line = "cd '" + folder.string() + "' && timeout 20 " + command + " < " + input +
                                 " > answer.out 2> answer.err";
        const int rc = std::system(line.c_str());
        return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, readFile("answer.out"), readFile("answer.err")};
    }
    // The monitor image is found in the installed share folder when not here; these tests need none.
    bool installedMonitor() const {
        return std::filesystem::exists(std::filesystem::path(FERROX_BINARY).parent_path().parent_path() /
                                       "share/ferrox/kernrom.obj");
    }
};

TEST_F(ToolFixture, HelpAndVersion) {
    const Answer help = shell("'" FERROX_BINARY "' --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.errors, "");
    EXPECT_EQ(help.out.rfind("usage: ferrox [--echo | --dap | --help | --version]\n", 0), 0u) << help.out;
    for (const char* mentioned :
         {"FERROX_ROM", "FERROX_LOG_LIMIT", "FERROX_MAX_STEPS", "FERROX_ECHO", "--echo", "kernrom.obj",
          "current folder", "Exit status", "3 when FERROX_MAX_STEPS", "4 when the input ended",
          "5 when the monitor image"})
        EXPECT_NE(help.out.find(mentioned), std::string::npos) << mentioned;

    const Answer version = shell("'" FERROX_BINARY "' --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "ferrox 1.0\n");
}

TEST_F(ToolFixture, AnyOtherArgumentIsAUsageError) {
    for (const char* arguments :
         {"-h", "--Help", "help", "--help --version", "--version x", "kernrom.obj", "''"}) {
        SCOPED_TRACE(arguments);
        const Answer a = shell("'" FERROX_BINARY "' " + std::string(arguments));
        EXPECT_EQ(a.status, 2);
        EXPECT_EQ(a.out, "") << "the board did not start";
        EXPECT_EQ(a.errors.rfind("usage: ferrox [--echo | --dap | --help | --version]\n", 0), 0u) << a.errors;
    }
}

TEST_F(ToolFixture, SettingsThatAreNoCountStopBeforeTheBoardStarts) {
    for (const char* setting :
         {"FERROX_LOG_LIMIT=12x", "FERROX_LOG_LIMIT=-1", "FERROX_MAX_STEPS=1.5K", "FERROX_MAX_STEPS=' 10'",
          "FERROX_MAX_STEPS=99999999999999999999", "FERROX_LOG_LIMIT=20000000000G"}) {
        SCOPED_TRACE(setting);
        const Answer a = shell("env " + std::string(setting) + " '" FERROX_BINARY "'");
        EXPECT_EQ(a.status, 2);
        EXPECT_EQ(a.out, "");
        const std::string name = std::string(setting).substr(0, std::string(setting).find('='));
        EXPECT_EQ(a.errors.rfind("ferrox: " + name + "=", 0), 0u) << a.errors;
        EXPECT_NE(a.errors.find("is not a count (digits, with an optional K, M or G)\n"), std::string::npos);
    }
    // Set but empty: as unset.
    EXPECT_EQ(run("Q\n", nullptr, "FERROX_MAX_STEPS= FERROX_LOG_LIMIT="), kBanner + "> ");
}

TEST_F(ToolFixture, MonitorImageFromFerroxRom) {
    std::filesystem::create_directories(folder / "rom");
    std::filesystem::rename(folder / "kernrom.obj", folder / "rom" / "monitor.obj");
    int status = -1;
    EXPECT_EQ(run("R\nQ\n", &status, "FERROX_ROM=rom/monitor.obj"), kBanner + "> " + kBanner + "> ")
        << "found at start, and reloaded from there by R";
    EXPECT_EQ(status, 0);
    if (installedMonitor()) GTEST_SKIP() << "an installed monitor image would be found";
    program = copyOfProgram(FERROX_BINARY);  // the build's own would find the run folder's image
    EXPECT_EQ(run("Q\n", &status, "FERROX_ROM=rom/missing.obj"),
              kNoMonitor + "ferrox: no monitor image; looked in order for ./kernrom.obj, rom/missing.obj\n");
    EXPECT_EQ(run("Q\n", &status, "FERROX_ROM=rom"),
              kNoMonitor + "ferrox: no monitor image; looked in order for ./kernrom.obj, rom\n")
        << "a folder is no image";
}

// The programs the build made work from a folder of one's own, outside the build tree, with nothing
// installed: ferrox-asm finds board.inc and ferrox the monitor image in the build's run folder, and
// --help names that folder. A copy run from elsewhere knows no such folder: it names none, and says
// where it looked when nothing is found.
TEST_F(ToolFixture, BuildsProgramsWorkInAFolderOfOnesOwn) {
    if (installedMonitor()) GTEST_SKIP() << "an installed monitor image would be found";
    std::filesystem::remove(folder / "kernrom.obj");
    writeFile("a.asm",
              "        INCLUDE \"board.inc\"\n"
              "        ORG     USERRAM\n"
              "        LDX     #TEXT\n"
              "        JSR     PUTS\n"
              "        JSR     PUTNL\n"
              "        RTS\n"
              "TEXT    FCC     \"my folder\"\n"
              "        FCB     0\n");
    const Answer assembled = shell("'" FERROX_ASM "' a.asm");
    ASSERT_EQ(assembled.status, 0) << assembled.errors;
    EXPECT_EQ(run("S a.obj\ng 1000\nR\nQ\n"), kBanner + "> > my folder\n> " + kBanner + "> ")
        << "the monitor found at start and at reset";
    const Answer help = shell("'" FERROX_BINARY "' --help");
    EXPECT_NE(help.out.find("then in these folders, in order:\n  " FERROX_RUN_FOLDER "\n"), std::string::npos)
        << help.out;
    EXPECT_EQ(help.out.find("share/ferrox"), std::string::npos) << "no such folder here";

    const std::string ferroxCopy = copyOfProgram(FERROX_BINARY);
    const std::string asmCopy = copyOfProgram(FERROX_ASM);
    const Answer copyHelp = shell("'" + ferroxCopy + "' --help");
    EXPECT_NE(copyHelp.out.find("then in the file named by\nFERROX_ROM.\n"), std::string::npos)
        << copyHelp.out;
    const Answer missing = shell("'" + ferroxCopy + "'", "/dev/null");
    EXPECT_EQ(missing.out, kNoMonitor);
    EXPECT_EQ(missing.errors, "ferrox: no monitor image; looked in order for ./kernrom.obj\n");

    struct Case {
        std::string arguments, error;
    };
    const Case kCases[] = {
        {"a.asm", "a.asm:1: error: cannot open include file 'board.inc' (looked in .)"},
        {"-I inc -I '" + folder.string() + "' a.asm",
         "a.asm:1: error: cannot open include file 'board.inc' (looked in ., inc, " + folder.string() + ")"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.arguments);
        const Answer a = shell("'" + asmCopy + "' " + c.arguments);
        EXPECT_EQ(a.status, 1);
        EXPECT_EQ(a.errors.rfind(c.error + "\n", 0), 0u) << a.errors;
    }
}

// The current folder comes first: an image here without records is taken, and refused as no monitor,
// although the one FERROX_ROM names would do.
TEST_F(ToolFixture, MonitorImageInTheCurrentFolderComesFirst) {
    std::filesystem::rename(folder / "kernrom.obj", folder / "real.obj");
    writeFile("kernrom.obj", "no records\n");
    int status = 0;
    const std::string out = run("Q\n", &status, "FERROX_ROM=real.obj FERROX_MAX_STEPS=1000");
    EXPECT_EQ(out.find("ferrox 6809 monitor"), std::string::npos);
    EXPECT_NE(out.find("ERROR: \"kernrom.obj\" holds no monitor"), std::string::npos) << out;
    EXPECT_EQ(status, exit_status::kNoMonitorImage);
}

// make install's rules into a fresh prefix; then, in an empty folder, the installed ferrox-asm finds
// board.inc and the installed ferrox finds the monitor, both from the installation.
TEST_F(ToolFixture, InstalledProgramsWorkFromAnEmptyFolder) {
    const std::filesystem::path prefix = folder / "prefix";
    const Answer install = shell("'" FERROX_CMAKE_COMMAND "' --install '" FERROX_BIN_FOLDER "' --prefix '" +
                                 prefix.string() + "'");
    ASSERT_EQ(install.status, 0) << install.out << install.errors;
    const std::filesystem::path share = prefix / "share" / "ferrox";
    for (const std::filesystem::path& p :
         {prefix / "bin" / "ferrox", prefix / "bin" / "ferrox-asm", share / "kernrom.obj",
          share / "board.inc", share / "examples" / "hello.asm", share / "examples" / "hello.obj",
          share / "examples" / "sum.lim", share / "examples" / "grading" / "stars.asm",
          share / "examples" / "grading" / "alice.asm", share / "examples" / "grading" / "three.txt"})
        EXPECT_TRUE(std::filesystem::is_regular_file(p)) << p;

    std::filesystem::remove(folder / "kernrom.obj");
    writeFile("a.asm",
              "        INCLUDE \"board.inc\"\n"
              "        ORG     USERRAM\n"
              "        LDX     #TEXT\n"
              "        JSR     PUTS\n"
              "        JSR     PUTNL\n"
              "        RTS\n"
              "TEXT    FCC     \"installed\"\n"
              "        FCB     0\n");
    const std::string bin = (prefix / "bin").string();
    const Answer assembled = shell("'" + bin + "/ferrox-asm' a.asm");
    ASSERT_EQ(assembled.status, 0) << assembled.errors;
    writeFile("session.in",
              "S a.obj\ng 1000\nS " + (share / "examples" / "hello.obj").string() + "\ng 1000\nQ\n");
    const Answer session = shell("'" + bin + "/ferrox'", "session.in");
    EXPECT_EQ(session.status, 0);
    EXPECT_EQ(session.out, kBanner + "> > installed\n> > hello, 6809!\n> ");
    EXPECT_NE(shell("'" + bin + "/ferrox' --help").out.find(share.string()), std::string::npos);
}

}  // namespace
}  // namespace ferrox
