// The settings from the environment, and where the monitor's image is found.
#include "board/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "board/program_loading.h"
#include "board_fixture.h"

namespace ferrox {
namespace {

using testing::BoardFixture;

TEST(ParseCount, DigitsWithAnOptionalUnit) {
    struct Case {
        const char* text;
        std::optional<uint64_t> value;
    };
    const Case kCases[] = {
        {"0", 0},
        {"1234", 1234},
        {"64K", 65536},
        {"64k", 65536},
        {"3M", 3ull << 20},
        {"1G", 1ull << 30},
        {"16G", 16ull << 30},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", std::nullopt},  // one past the largest
        {"17179869184G", std::nullopt},          // 2^34 G overflows
        {"", std::nullopt},
        {"K", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.5M", std::nullopt},
        {"1KB", std::nullopt},
        {"1T", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseCount(c.text), c.value);
    }
}

struct Environment {
    std::map<std::string, std::string> values;
    const char* operator()(const char* name) const {
        const auto it = values.find(name);
        return it == values.end() ? nullptr : it->second.c_str();
    }
};

TEST(ReadSettings, DefaultsWhenUnsetOrEmpty) {
    for (const Environment& e :
         {Environment{}, Environment{{{"FERROX_LOG_LIMIT", ""}, {"FERROX_MAX_STEPS", ""}}}}) {
        Settings s;
        std::ostringstream errors;
        EXPECT_TRUE(readSettings(e, s, errors));
        EXPECT_EQ(s.logLimit, 100ull << 20);
        EXPECT_EQ(s.logLimitText, "100M");
        EXPECT_EQ(s.maxSteps, 0u);
        EXPECT_EQ(s.romFile, "");
        EXPECT_EQ(errors.str(), "");
    }
}

TEST(ReadSettings, ValuesAsSet) {
    Settings s;
    std::ostringstream errors;
    const Environment e{
        {{"FERROX_LOG_LIMIT", "64K"}, {"FERROX_MAX_STEPS", "10M"}, {"FERROX_ROM", "rom/k.obj"}}};
    EXPECT_TRUE(readSettings(e, s, errors));
    EXPECT_EQ(s.logLimit, 65536u);
    EXPECT_EQ(s.logLimitText, "64K");
    EXPECT_EQ(s.maxSteps, 10u << 20);
    EXPECT_EQ(s.romFile, "rom/k.obj");
}

TEST(ReadSettings, ANonCountIsRefusedWithOneLine) {
    Settings s;
    std::ostringstream errors;
    EXPECT_FALSE(readSettings(Environment{{{"FERROX_MAX_STEPS", "lots"}}}, s, errors));
    EXPECT_EQ(errors.str(),
              "ferrox: FERROX_MAX_STEPS=lots is not a count (digits, with an optional K, M or G)\n");
}

TEST(ReadSettings, EchoIsZeroOrOne) {
    struct Case {
        const char* value;
        bool read, echo;
    };
    const Case kCases[] = {{"1", true, true},     {"0", true, false},   {"", true, false},
                           {"yes", false, false}, {"10", false, false}, {" 1", false, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value);
        Settings s;
        std::ostringstream errors;
        EXPECT_EQ(readSettings(Environment{{{"FERROX_ECHO", c.value}}}, s, errors), c.read);
        EXPECT_EQ(s.echo, c.echo);
        EXPECT_EQ(errors.str(),
                  c.read ? "" : "ferrox: FERROX_ECHO=" + std::string(c.value) + " is neither 0 nor 1\n");
    }
}

// The fixture's folder is the current one.
TEST_F(BoardFixture, MonitorImageLookupOrder) {
    std::filesystem::create_directories(folder / "share");
    std::filesystem::create_directories(folder / "elsewhere");
    writeFile("share/kernrom.obj", "");
    writeFile("elsewhere/rom.obj", "");
    std::filesystem::create_directories(folder / "run");
    writeFile("run/kernrom.obj", "");
    Settings s;
    s.sharedFolders = {(folder / "share").string()};
    EXPECT_EQ(findMonitorImage(s), (folder / "share" / "kernrom.obj").string());
    s.sharedFolders = {(folder / "run").string(), (folder / "share").string()};
    EXPECT_EQ(findMonitorImage(s), (folder / "run" / "kernrom.obj").string())
        << "the shared folders in order";
    s.romFile = "elsewhere/rom.obj";
    EXPECT_EQ(findMonitorImage(s), "elsewhere/rom.obj");
    writeFile("kernrom.obj", "");
    EXPECT_EQ(findMonitorImage(s), "kernrom.obj");

    std::filesystem::remove(folder / "kernrom.obj");
    s.romFile = "elsewhere";  // a folder
    s.sharedFolders = {(folder / "nothing").string()};
    EXPECT_EQ(findMonitorImage(s), "kernrom.obj") << "none found: the name the failure message shows";
}

// The image found at start is the one a reset reloads, wherever the current folder is then.
TEST_F(BoardFixture, ResetReloadsTheImageFoundAtStart) {
    std::filesystem::create_directories(folder / "rom");
    writeFile("rom/kernrom.obj", "@fff0 0000000000000000000000000000fe09\n");
    board.settings.romFile = (folder / "rom" / "kernrom.obj").string();
    ASSERT_TRUE(startBoard(board));
    board.machine.memory.bytes[0xFFFF] = 0x00;
    std::filesystem::create_directories(folder / "other");
    writeFile("other/kernrom.obj", "@fff0 0000000000000000000000000000fe3a\n");
    std::filesystem::current_path(folder / "other");
    reset(board);
    EXPECT_FALSE(board.run.stopped) << output.str();
    EXPECT_EQ(board.machine.cpu.PC, 0xFE09);
}

}  // namespace
}  // namespace ferrox
