// Program files that are not what they should be: NUL bytes, enormous lines, other systems' line ends,
// no final newline, binary junk, files that fail while they are read, and names that are no file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "formats/input_file.h"
#include "formats/listing.h"
#include "formats/object_program.h"
#include "tests/support/temporary_folder.h"

namespace ferrox {
namespace {

using namespace std::string_literals;

const std::string kRecord = "@1000 0102030405060708090a0b0c0d0e0f10";  // loads 01..10 at 1000

std::string binaryJunk() {
    std::string s;
    uint32_t v = 12345;
    for (int i = 0; i < 4096; ++i) {
        v = v * 1103515245 + 12345;
        s.push_back(char(v >> 16));
    }
    return s;
}

// The bytes at 0x1000..0x100F after loading `text` into memory filled with 0xEE, as "0102..".
std::string loadedAt1000(const std::string& text) {
    Memory memory;
    memory.bytes.fill(0xEE);
    std::istringstream in(text);
    loadObjectRecords(in, memory);
    std::string hex;
    char cell[3];
    for (int a = 0x1000; a < 0x1010; ++a) {
        std::snprintf(cell, sizeof cell, "%02x", memory.bytes[a]);
        hex += cell;
    }
    return hex;
}

TEST(HostileObjectText, LoadsOnlyWhatTheRecordsName) {
    const std::string loaded = "0102030405060708090a0b0c0d0e0f10";
    const std::string untouched(32, 'e');
    struct Case {
        const char* name;
        std::string text;
        std::string expect;
    };
    const Case kCases[] = {
        {"CR LF line ends", kRecord + "\r\n", loaded},
        {"a lone CR is an ordinary character", "\r" + kRecord + "\n", untouched},
        {"a lone CR inside the data is white space before a digit", "@1000 01\r02\n",
         "010002" + std::string(26, '0')},
        {"no final newline", kRecord, untouched},
        {"a NUL byte makes its pair 00",
         "@1000 01\0"s
         "203\n",
         "010003" + std::string(26, '0')},
        {"a NUL byte before the record", "\0"s + kRecord + "\n", untouched},
        {"a 1 MB line without '@' after its first 40 characters",
         std::string(1 << 20, 'x') + "\n" + kRecord + "\n", loaded},
        {"a 1 MB line of records cut every 40 characters",
         [] {
             std::string s;
             while (s.size() < (1 << 20)) s += kRecord + "00";
             return s + "\n";
         }(),
         loaded},
        {"binary junk", binaryJunk() + "\n", untouched},
        {"binary junk, then a record", binaryJunk() + "\n" + kRecord + "\n", loaded},
    };
    for (const Case& c : kCases) EXPECT_EQ(loadedAt1000(c.text), c.expect) << c.name;
}

std::string listed(const std::string& address) { return "    1        " + address + " 86 01    lda #1"; }

TEST(HostileListings, ListingLines) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<uint16_t> expect;
    };
    const Case kCases[] = {
        {"CR LF line ends", listed("1000") + "\r\n" + listed("2000") + "\r\n", {0x1000, 0x2000}},
        {"lone CRs join the lines", listed("1000") + "\r" + listed("2000") + "\n", {0x1000}},
        {"no final newline", listed("1000") + "\n" + listed("2000"), {0x1000}},
        {"a NUL byte ends the address",
         "    1        1\0"s
         "00\n",
         {}},
        {"a 1 MB line", std::string(1 << 20, '9') + "\n" + listed("1000") + "\n", {0x1000}},
        {"a .lst that is a binary file", binaryJunk() + "\n" + listed("1000") + "\n", {0x1000}},
    };
    for (const Case& c : kCases) {
        std::istringstream in(c.text);
        EXPECT_EQ(readListing(in), c.expect) << c.name;
    }
}

TEST(HostileListings, WatchListLines) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t size;
        std::vector<uint16_t> last;  // the last entries
    };
    const Case kCases[] = {
        {"CR LF line ends", "1234\r\n0012\r\n", 2, {0x1234, 0x0012}},
        {"a lone CR ends the digits, the field runs on", "12\r34\n", 2, {0x0012, 0x0000}},
        {"no final newline", "1000\n2000", 1, {0x1000}},
        {"a NUL byte ends the digits",
         "1\0"s
         "02\n",
         1,
         {0x0001}},
        // 209,715 full fields of 9999, the last 9 on its own, then the next line.
        {"a 1 MB line", std::string(1 << 20, '9') + "\n1000\n", 209717, {0x9999, 0x0009, 0x1000}},
    };
    for (const Case& c : kCases) {
        std::istringstream in(c.text);
        const std::vector<uint16_t> watched = readWatchList(in);
        ASSERT_EQ(watched.size(), c.size) << c.name;
        EXPECT_EQ(std::vector<uint16_t>(watched.end() - long(c.last.size()), watched.end()), c.last)
            << c.name;
    }
}

// A stream whose reads fail half-way, as a file on a failing disk does: the standard file buffer
// throws then. The readers stop there with what they have read.
struct FailingBuffer : std::streambuf {
    std::string text;
    bool failed = false;
    explicit FailingBuffer(std::string t) : text(std::move(t)) {
        setg(text.data(), text.data(), text.data() + text.size());
    }
    int_type underflow() override {
        failed = true;
        throw std::ios_base::failure("read error");
    }
};

TEST(HostileStreams, AReadErrorEndsTheFileWithoutThrowing) {
    {
        FailingBuffer buffer(kRecord + "\n@2000 01");
        std::istream in(&buffer);
        Memory memory;
        memory.bytes.fill(0xEE);
        EXPECT_NO_THROW(loadObjectRecords(in, memory));
        EXPECT_TRUE(buffer.failed);
        EXPECT_EQ(memory.bytes[0x1000], 0x01);
        EXPECT_EQ(memory.bytes[0x2000], 0xEE);
    }
    {
        FailingBuffer buffer(listed("1000") + "\n" + listed("2000"));
        std::istream in(&buffer);
        EXPECT_EQ(readListing(in), std::vector<uint16_t>{0x1000});
    }
    {
        FailingBuffer buffer("1000\n20");
        std::istream in(&buffer);
        EXPECT_EQ(readWatchList(in), std::vector<uint16_t>{0x1000});
    }
}

// A folder opened as a stream (which the standard library allows) reads as an empty file.
TEST(HostileStreams, AFolderReadAsAFileIsEmpty) {
    std::ifstream folder(std::filesystem::temp_directory_path(), std::ios::binary);
    if (!folder.is_open()) GTEST_SKIP() << "this system does not open folders as streams";
    EXPECT_EQ(readListing(folder), std::vector<uint16_t>{});
}

struct FileFixture : ::testing::Test {
    testing::TemporaryFolder folder{"ferrox_files"};
    std::string path(const char* name) const { return folder.file(name); }
};

TEST_F(FileFixture, OnlyRegularFilesOpen) {
    std::ofstream(path("prog.obj")) << kRecord << "\n";
    std::filesystem::create_directory(path("folder.obj"));
    ASSERT_EQ(::mkfifo(path("pipe.obj").c_str(), 0600), 0);
    std::filesystem::create_symlink(path("prog.obj"), path("link.obj"));
    std::filesystem::create_symlink(path("nowhere.obj"), path("dangling.obj"));
    struct Case {
        const char* name;
        std::string file;
        bool opens;
    };
    const Case kCases[] = {
        {"a regular file", path("prog.obj"), true},
        {"a link to a regular file", path("link.obj"), true},
        {"a folder", path("folder.obj"), false},
        {"a pipe (reading it would block)", path("pipe.obj"), false},
        {"a dangling link", path("dangling.obj"), false},
        {"a missing file", path("missing.obj"), false},
        {"a name holding a NUL byte, whose first part is a file", path("prog.obj") + "\0.obj"s, false},
        {"an empty name", "", false},
        {"a device", "/dev/zero", false},
    };
    for (const Case& c : kCases) {
        std::ifstream file;
        EXPECT_EQ(openInputFile(file, c.file), c.opens) << c.name;
        EXPECT_EQ(file.is_open(), c.opens) << c.name;
    }
}

}  // namespace
}  // namespace ferrox
