// A submission as named on the command line: an .asm file, or a folder holding exactly one.
#include "grade/submission_source.h"

#include <gtest/gtest.h>

#include "tests/support/temporary_folder.h"

namespace ferrox::grade {
namespace {

// The student's name is the path's last part, with a .asm ending dropped from a file but kept on a
// folder such as dir.asm.
TEST(FindSubmission, FilesAndFolders) {
    testing::TemporaryFolder t{"ferrox_submission"};
    std::filesystem::create_directories(t.path / "alice");
    std::filesystem::create_directories(t.path / "bob");
    std::filesystem::create_directories(t.path / "empty");
    // A folder named like a source file, so the search must treat it as a folder and find no .asm
    // inside it.
    std::filesystem::create_directories(t.path / "dir.asm");
    t.write("alice/stars.asm", "x");
    t.write("alice/notes.txt", "x");
    t.write("bob/a.asm", "x");
    t.write("bob/b.asm", "x");
    t.write("carol.asm", "x");
    t.write("dave.txt", "x");
    // The trailing slash lets each expected path and message be built by plain concatenation.
    const std::string at = t.path.string() + "/";
    struct Case {
        std::string path, student, source, error;
    };
    // A row with an error expects an empty source; alice's notes.txt shows that only .asm files
    // are counted in a folder, and "alice/" that a trailing slash still yields the name alice.
    const Case kCases[] = {
        {at + "carol.asm", "carol", at + "carol.asm", ""},
        {at + "alice", "alice", at + "alice/stars.asm", ""},
        {at + "alice/", "alice", at + "alice/stars.asm", ""},
        {at + "bob", "bob", "", "folder " + at + "bob holds 2 .asm files; leave only the one to grade"},
        {at + "empty", "empty", "", "folder " + at + "empty holds no .asm file"},
        {at + "dave.txt", "dave", "", at + "dave.txt: not an .asm file"},
        {at + "nobody.asm", "nobody", "", at + "nobody.asm: no such file or folder"},
        {at + "dir.asm", "dir.asm", "", "folder " + at + "dir.asm holds no .asm file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        // Every field is checked on every row, so a failed search must still report the student's
        // name.
        const Submission s = findSubmission(c.path);
        EXPECT_EQ(s.student, c.student);
        EXPECT_EQ(s.source, c.source);
        EXPECT_EQ(s.error, c.error);
    }
}

}  // namespace
}  // namespace ferrox::grade
