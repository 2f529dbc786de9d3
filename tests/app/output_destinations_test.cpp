// Where the programs write what they make: "-" is standard output, a FIFO or a device is written in
// place and stays what it was, and an ordinary file is still replaced whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <string>

#include "tests/app/session.h"
#include "tests/support/fifo_reader.h"

namespace ferrox::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram =
    "        ORG $1000\n"
    "START   LDA #$41\n"
    "        RTS\n"
    "        END START\n";

struct OutputDestinations : SessionFixture {
    // Runs a shell command in the session's folder; returns its exit status, with its output in out.txt.
    int shell(const std::string& command) const {
        const int rc =
            std::system(("cd '" + folder.string() + "' && " + command + " > out.txt 2> err.txt").c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    std::future<std::string> drain(const std::string& name) const {
        return drainFifo((folder / name).string());
    }
    void makeFifo(const std::string& name) const { ASSERT_EQ(::mkfifo((folder / name).c_str(), 0600), 0); }
    // A traced run of the sum example: sum.log beside its listing.
    void traceSum() const {
        for (const char* f : {"sum.obj", "sum.lst", "sum.lim"}) copyExample(f);
        run("S sum.obj\nL\ng 1000\nQ\n");
        ASSERT_TRUE(fs::is_regular_file(folder / "sum.log"));
    }
};

const std::string kAsm = "'" FERROX_ASM "'";
const std::string kTrace = "'" FERROX_BIN_FOLDER "/ferrox-trace'";

TEST_F(OutputDestinations, TheAssemblersObjectToStandardOutput) {
    writeFile("prog.asm", kProgram);
    ASSERT_EQ(shell(kAsm + " prog.asm"), 0);
    const std::string object = readFile("prog.obj");
    ASSERT_FALSE(object.empty());
    fs::remove(folder / "prog.obj");

    ASSERT_EQ(shell(kAsm + " -o - prog.asm"), 0) << readFile("err.txt");
    EXPECT_EQ(readFile("out.txt"), object);
    EXPECT_FALSE(fs::exists(folder / "-"));
    EXPECT_FALSE(fs::exists(folder / "prog.obj"));
    EXPECT_TRUE(fs::exists(folder / "prog.lst")) << "the listing still goes beside the source";
}

TEST_F(OutputDestinations, FifosGetTheBytesAndStayFifos) {
    writeFile("prog.asm", kProgram);
    ASSERT_EQ(shell(kAsm + " prog.asm"), 0);
    const std::string object = readFile("prog.obj");
    traceSum();
    ASSERT_EQ(shell(kTrace + " export sum.log"), 0);
    const std::string exported = readFile("out.txt");
    ASSERT_FALSE(exported.empty());

    struct Case {
        std::string command;  // writes into the FIFO named pipe
        std::string expected;
    };
    const Case kCases[] = {
        {kAsm + " -o pipe prog.asm", object},
        {kTrace + " export sum.log -o pipe", exported},
    };
    makeFifo("pipe");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.command);
        std::future<std::string> read = drain("pipe");
        EXPECT_EQ(shell(c.command), 0) << readFile("err.txt");
        EXPECT_EQ(read.get(), c.expected);
        EXPECT_TRUE(fs::is_fifo(folder / "pipe"));
    }
    // The trace page too (its text is checked elsewhere: here that it arrives whole).
    std::future<std::string> page = drain("pipe");
    EXPECT_EQ(shell(kTrace + " view sum.log -o pipe"), 0) << readFile("err.txt");
    const std::string html = page.get();
    EXPECT_EQ(html.rfind("<!doctype html>", 0), 0u) << html.substr(0, 80);
    EXPECT_NE(html.find("</html>"), std::string::npos);
    EXPECT_TRUE(fs::is_fifo(folder / "pipe"));
}

TEST_F(OutputDestinations, TheTraceToolsOutputsToStandardOutput) {
    traceSum();
    ASSERT_EQ(shell(kTrace + " export sum.log"), 0);
    const std::string exported = readFile("out.txt");
    ASSERT_EQ(shell(kTrace + " export sum.log -o -"), 0);
    EXPECT_EQ(readFile("out.txt"), exported);
    ASSERT_EQ(shell(kTrace + " view sum.log"), 0);
    const std::string page = readFile("sum.html");
    ASSERT_EQ(shell(kTrace + " view sum.log -o -"), 0);
    EXPECT_EQ(readFile("out.txt"), page) << "the page alone on standard output";
    EXPECT_FALSE(fs::exists(folder / "-"));
}

TEST_F(OutputDestinations, ADeviceNodeStaysADevice) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    writeFile("prog.asm", kProgram);
    traceSum();
    const std::string device = (folder / "null").string();
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    for (const std::string& command :
         {kAsm + " -o null prog.asm", kAsm + " --srec null prog.asm", kTrace + " export sum.log -o null",
          kTrace + " view sum.log -o null"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(shell(command), 0) << readFile("err.txt");
        struct stat status {};
        ASSERT_EQ(::stat(device.c_str(), &status), 0);
        EXPECT_TRUE(S_ISCHR(status.st_mode));
        EXPECT_EQ(status.st_rdev, makedev(1, 3));
    }
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace ferrox::testing
