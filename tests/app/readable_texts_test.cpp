// The zero-offset indexed descriptions: the board's log writes them with the bytes 0x81 0x40 (a
// Shift_JIS ideographic space) and keeps doing so; what ferrox-trace shows a person has a plain space
// there, and its page is UTF-8 that a strict decoder accepts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "session.h"

namespace ferrox {
namespace {

using testing::SessionFixture;

const char* kProgram =
    "        INCLUDE \"board.inc\"\n"
    "        ORG     USERRAM\n"
    "START   LDX     #CELL\n"
    "        LDA     ,X\n"
    "        INCA\n"
    "        STA     ,X\n"
    "        RTS\n"
    "CELL    FCB     $41\n"
    "        END     START\n";

struct ReadableTexts : SessionFixture {
    int shell(const std::string& command) const {
        const int rc = std::system(("cd '" + folder.string() + "' && " + command).c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    // iconv stops with an error at the first byte that is not part of well-formed UTF-8.
    bool strictUtf8(const std::string& name) const {
        return shell("iconv -f UTF-8 -t UTF-32 '" + name + "' > /dev/null 2> iconv.err") == 0;
    }
};

TEST_F(ReadableTexts, LogKeepsItsBytesAndTheToolShowsASpace) {
    writeFile("zero.asm", kProgram);
    ASSERT_EQ(assemble("zero.asm"), 0) << readFile("asm.out");
    run("S zero.obj\nL\ng 1000\nQ\n");
    const std::string log = readFile("zero.log");
    EXPECT_NE(log.find(">>>1003  a684  lda ,X\x81\x40/ X / 0,X (Indexed (Non Ind.) 0-Ofs)\n"),
              std::string::npos)
        << log.substr(0, 400);
    EXPECT_FALSE(strictUtf8("zero.log")) << "the log is the board's own, bytes and all";

    const std::string trace = "'" FERROX_BIN_FOLDER "/ferrox-trace' ";
    ASSERT_EQ(shell(trace + "view zero.log > view.out 2>&1"), 0) << readFile("view.out");
    EXPECT_TRUE(strictUtf8("zero.html")) << readFile("iconv.err");
    EXPECT_NE(readFile("zero.html").find("\"lda ,X / X / 0,X (Indexed (Non Ind.) 0-Ofs)\""),
              std::string::npos);

    ASSERT_EQ(shell(trace + "stats zero.log > stats.out 2>&1"), 0) << readFile("stats.out");
    EXPECT_TRUE(strictUtf8("stats.out")) << readFile("iconv.err");

    std::string changed = log;
    const std::size_t inca = changed.find(" A=42 ");
    ASSERT_NE(inca, std::string::npos);
    changed.replace(inca, 6, " A=43 ");
    writeFile("changed.log", changed);
    ASSERT_EQ(shell(trace + "diff zero.log changed.log > diff.out 2>&1"), 1) << readFile("diff.out");
    EXPECT_TRUE(strictUtf8("diff.out")) << readFile("iconv.err");
    EXPECT_NE(readFile("diff.out")
                  .find("before it, record 2: 1003  a684  lda ,X / X / 0,X (Indexed (Non Ind.) "
                        "0-Ofs)\n"),
              std::string::npos)
        << readFile("diff.out");

    // The README's recipe for one record of a log, in a UTF-8 locale, on this log.
    ASSERT_EQ(shell("LC_ALL=C.UTF-8 grep -a -A12 '>>>1003' zero.log | head -13 > grep.out 2>&1"), 0);
    EXPECT_EQ(readFile("grep.out").rfind(">>>1003  a684  lda ,X", 0), 0u) << readFile("grep.out");
    EXPECT_EQ(readFile("grep.out").find("binary file"), std::string::npos);
}

}  // namespace
}  // namespace ferrox
