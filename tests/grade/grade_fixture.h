// Runs ferrox-grade as a teacher would, in the class's folder (tests/grade/class), through the real
// ferrox-asm and ferrox: copies of the build's programs in a bin/ folder of the test's own, beside a
// stand-in ferrox that runs the real one for every program but those marked FERROX-CRASH, for which
// it crashes as a broken ferrox would (no real program can make the real one fail).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "tests/support/temporary_folder.h"

namespace ferrox::testing {

struct Graded {
    int status = -1;
    std::string out;
    std::string errors;
};

struct GradeFixture : ::testing::Test {
    TemporaryFolder temporary{"ferrox_grade"};
    std::filesystem::path folder = temporary.path;
    std::filesystem::path bin = folder / "bin";

    GradeFixture() {
        std::filesystem::create_directories(bin);
        for (const char* program : {FERROX_GRADE_BINARY, FERROX_ASM, FERROX_TRACE_BINARY})
            std::filesystem::copy_file(program, bin / std::filesystem::path(program).filename());
        temporary.write("bin/ferrox",
                        "#!/bin/sh\n"
                        "grep -q FERROX-CRASH prog.lst 2>/dev/null && kill -SEGV $$\n"
                        "exec '" FERROX_BINARY "' \"$@\"\n");
        ::chmod((bin / "ferrox").c_str(), 0755);
    }

    // ferrox-grade with `arguments`, in the class's folder. The copy of ferrox-asm is not the build's
    // own, so board.inc comes through -I.
    Graded grade(const std::string& arguments, const std::string& in = FERROX_CLASS_FOLDER) const {
        const std::string command = "cd '" + in + "' && '" + (bin / "ferrox-grade").string() + "' -I '" +
                                    FERROX_ROM_FOLDER + "' " + arguments + " > '" +
                                    temporary.file("grade.out") + "' 2> '" + temporary.file("grade.err") +
                                    "' < /dev/null";
        const int rc = std::system(command.c_str());
        return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, temporary.read("grade.out"),
                temporary.read("grade.err")};
    }
};

// The whole class: one submission for each verdict, one that passes with a warning, and the inputs that
// cannot be graded.
constexpr const char* kClass =
    "alice.asm bob carol.asm dave.asm erin.asm frank.asm grace.asm heidi.asm ivan judy kim.asm lena.asm "
    "mike.asm nina.asm olga.asm";
// A step limit of 1M (not the default 10M) keeps erin's runaway short under the sanitizers on a busy
// machine, well inside the time limit.
constexpr const char* kSessions =
    "--reference stars.asm --session three.txt --session none.txt --max-steps 1M";

// Where a runaway stopped depends on how many of the monitor's instructions each round of its loop
// takes: the output with the place after "stopped at the step limit, at " cut to "PLACE", and the
// place itself, "hhhh (file:line: source)" or "hhhh (outside the program: ...)".
inline std::pair<std::string, std::string> withoutRunawayPlace(const std::string& out) {
    const std::string mark = "stopped at the step limit, at ";
    const std::size_t at = out.find(mark);
    if (at == std::string::npos) return {out, ""};
    const std::size_t from = at + mark.size(), end = out.find('\n', from);
    return {out.substr(0, from) + "PLACE" + out.substr(end), out.substr(from, end - from)};
}

}  // namespace ferrox::testing
