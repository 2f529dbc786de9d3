// The manual pages as a user gets them: installed by make install's rules into a staging folder, then
// read with man, which must show each page without a warning, its name line fit for whatis, and the
// parts a manual page has.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temporary_folder.h"

namespace ferrox {
namespace {

using testing::TemporaryFolder;

struct Answer {
    int status = -1;
    std::string out, errors;
};

struct Page {
    const char* name;
    const char* whatis;  // the name line as man-db's lexgrog reads it
    std::vector<const char*> texts;
};

const Page kPages[] = {
    {"ferrox",
     "ferrox - simulate a Motorola 6809 single-board computer",
     {"ferrox --version", "ferrox < session.txt", "FERROX_MAX_STEPS", "kernrom.obj", "ferrox-asm(1)"}},
    {"ferrox-asm",
     "ferrox-asm - assemble Motorola 6809 source for ferrox",
     {"ferrox-asm --version", "-I DIR", "--lim NAME[,NAME...]", "board.inc", "ferrox(1)"}},
    {"ferrox-trace",
     "ferrox-trace - look at, compare and count ferrox trace logs",
     {"ferrox-trace --version", "--registers-only", "stats PROG.log", "ferrox(1)"}},
    {"ferrox-grade",
     "ferrox-grade - grade students' 6809 programs against a reference with ferrox",
     {"ferrox-grade --version", "--session FILE", "--cells LIST", "{prog}", "ferrox(1)"}},
};

const char* const kSections[] = {"NAME",  "SYNOPSIS",    "DESCRIPTION", "OPTIONS",
                                 "FILES", "EXIT STATUS", "SEE ALSO"};

struct ManPageFixture : ::testing::Test {
    TemporaryFolder temporary{"ferrox_man"};

    Answer shell(const std::string& command) const {
        const std::string line = "cd '" + temporary.path.string() + "' && LC_ALL=C.UTF-8 MANWIDTH=80 " +
                                 command + " < /dev/null > answer.out 2> answer.err";
        const int rc = std::system(line.c_str());
        return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, temporary.read("answer.out"),
                temporary.read("answer.err")};
    }
};

// Staged as a package build stages them (DESTDIR), under the prefix /usr.
TEST_F(ManPageFixture, InstalledPagesReadWithoutWarnings) {
    const std::filesystem::path stage = temporary.path / "stage";
    const Answer install =
        shell("DESTDIR='" + stage.string() +
              "' '" FERROX_CMAKE_COMMAND "' --install '" FERROX_BIN_FOLDER "' --prefix /usr");
    ASSERT_EQ(install.status, 0) << install.out << install.errors;

    for (const Page& page : kPages) {
        SCOPED_TRACE(page.name);
        const std::string file = (stage / "usr/share/man/man1" / (std::string(page.name) + ".1")).string();
        ASSERT_TRUE(std::filesystem::is_regular_file(file))
            << file << " was not installed: the build writes the manual pages with pandoc "
            << "(apt-get install pandoc, then build again)";

        const Answer shown = shell("man --warnings -P cat -l '" + file + "'");
        EXPECT_EQ(shown.status, 0);
        EXPECT_EQ(shown.errors, "");
        for (const char* section : kSections)
            EXPECT_NE(shown.out.find("\n" + std::string(section) + "\n"), std::string::npos) << section;
        for (const char* text : page.texts) EXPECT_NE(shown.out.find(text), std::string::npos) << text;

        // groff's every warning, which man's own choice of them may not include.
        const Answer checked = shell("groff -man -ww -z '" + file + "'");
        EXPECT_EQ(checked.status, 0);
        EXPECT_EQ(checked.errors, "");

        const Answer whatis = shell("lexgrog '" + file + "'");
        EXPECT_EQ(whatis.status, 0) << whatis.out << whatis.errors;
        EXPECT_EQ(whatis.out, file + ": \"" + page.whatis + "\"\n");
    }
}

}  // namespace
}  // namespace ferrox
