// A board with scripted console input, captured console output, and a private working folder for
// the files its commands read and write.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "board/board.h"

namespace ferrox::testing {

struct BoardFixture : ::testing::Test {
    std::istringstream input;
    std::ostringstream output;
    Board board{Console{input, output, false}};
    std::filesystem::path folder;
    std::filesystem::path previousFolder = std::filesystem::current_path();

    BoardFixture() {
        folder = std::filesystem::temp_directory_path() /
                 ("ferrox_board_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        board.machine.cpu.console = &output;
    }
    ~BoardFixture() override {
        std::filesystem::current_path(previousFolder);
        std::filesystem::remove_all(folder);
    }

    void type(const std::string& text) {
        input.str(text);
        input.clear();
    }
    void writeFile(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    std::string readFile(const std::string& name) {
        std::ifstream in(folder / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The bytes from `from` up to (not including) the bridge's cursor.
    std::string receivedSince(uint16_t from) {
        std::string s;
        for (uint16_t a = from; a != board.bridge.receiveCursor; ++a)
            s.push_back(char(board.machine.memory.bytes[a]));
        return s;
    }
    void publishReceivePointer(uint16_t p) {
        board.machine.memory.bytes[0x0012] = uint8_t(p >> 8);
        board.machine.memory.bytes[0x0013] = uint8_t(p);
    }
};

}  // namespace ferrox::testing
