// Output files: an ordinary file is replaced whole or not at all; what is not an ordinary file (a FIFO,
// a device) is written in place and stays what it was.
#include "formats/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <string>

#include "tests/support/fifo_reader.h"
#include "tests/support/temporary_folder.h"

namespace ferrox {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryFolder;

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(OutputFile, AnOrdinaryFileIsWrittenWholeAndNothingElseIsLeft) {
    const TemporaryFolder folder("output_file");
    struct Case {
        const char* what;
        bool exists;
    };
    for (const Case c : {Case{"a new name", false}, Case{"an existing file", true}}) {
        SCOPED_TRACE(c.what);
        if (c.exists) folder.write("out.txt", "the old text, longer than the new one\n");
        ASSERT_TRUE(writeOutputFile(folder.file("out.txt"), "new\n"));
        EXPECT_EQ(folder.read("out.txt"), "new\n");
        EXPECT_TRUE(fs::is_regular_file(folder.file("out.txt")));
        EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"out.txt"});
    }
}

TEST(OutputFile, AnAbandonedOrFailedFileLeavesTheOldOneAsItWas) {
    const TemporaryFolder folder("output_file");
    folder.write("out.txt", "old\n");
    OutputFile output;
    ASSERT_TRUE(openOutputFile(output, folder.file("out.txt")));
    std::fputs("half of it", output.file);
    abandonOutputFile(output);
    EXPECT_EQ(folder.read("out.txt"), "old\n");
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"out.txt"});

    // A write error seen only at the end (the file's error indicator) is a failure too.
    ASSERT_TRUE(openOutputFile(output, folder.file("out.txt")));
    std::fputs("x", output.file);
    std::fclose(output.file);
    output.file = std::fopen("/dev/null", "rb");  // a stream that refuses writes
    std::fputc('x', output.file);
    EXPECT_FALSE(finishOutputFile(output));
    EXPECT_EQ(folder.read("out.txt"), "old\n");
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"out.txt"});
}

TEST(OutputFile, ATemporaryNeverReplacesAFileOfTheUsers) {
    const TemporaryFolder folder("output_file");
    folder.write(".out.txt.part", "the user's own\n");
    ASSERT_TRUE(writeOutputFile(folder.file("out.txt"), "new\n"));
    EXPECT_EQ(folder.read(".out.txt.part"), "the user's own\n");
    EXPECT_EQ(folder.read("out.txt"), "new\n");
}

TEST(OutputFile, ALinkToAFileStaysALink) {
    const TemporaryFolder folder("output_file");
    fs::create_directories(folder.path / "real");
    folder.write("real/out.txt", "old\n");
    fs::create_symlink("real/out.txt", folder.path / "link.txt");
    ASSERT_TRUE(writeOutputFile(folder.file("link.txt"), "new\n"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder.path / "link.txt")));
    EXPECT_EQ(folder.read("real/out.txt"), "new\n");
    EXPECT_EQ(namesIn(folder.path / "real"), std::vector<std::string>{"out.txt"});
}

TEST(OutputFile, AFifoIsWrittenInPlace) {
    const TemporaryFolder folder("output_file");
    const std::string fifo = folder.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("pipe", folder.path / "link");
    for (const char* name : {"pipe", "link"}) {
        SCOPED_TRACE(name);
        std::future<std::string> read = testing::drainFifo(fifo);
        ASSERT_TRUE(writeOutputFile(folder.file(name), "through the pipe\n"));
        EXPECT_EQ(read.get(), "through the pipe\n");
        EXPECT_TRUE(fs::is_fifo(fifo));
        EXPECT_EQ(namesIn(folder.path), (std::vector<std::string>{"link", "pipe"}));
    }
}

TEST(OutputFile, ADeviceStaysADevice) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    const TemporaryFolder folder("output_file");
    const std::string device = folder.file("null");
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_TRUE(writeOutputFile(device, "into the void\n"));
    struct stat status {};
    ASSERT_EQ(::stat(device.c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(status.st_rdev, makedev(1, 3));
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"null"});
}

TEST(OutputFile, WhatCannotBeWrittenIsRefused) {
    const TemporaryFolder folder("output_file");
    fs::create_directories(folder.path / "dir");
    for (const std::string& name :
         {folder.file("dir"), folder.file("missing/out.txt"), std::string(""), std::string("a\0b", 3)}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(writeOutputFile(name, "x"));
    }
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"dir"});
    EXPECT_TRUE(namesStandardOutput("-"));
    EXPECT_FALSE(namesStandardOutput("./-"));
}

}  // namespace
}  // namespace ferrox
