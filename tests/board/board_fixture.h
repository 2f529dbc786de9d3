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
#include "tests/support/temporary_folder.h"

namespace ferrox::testing {

struct BoardFixture : ::testing::Test {
    std::istringstream input;
    std::ostringstream output;
    Board board{Console{input, output, false}};
    TemporaryFolder temporary{"ferrox_board"};
    std::filesystem::path folder = temporary.path;
    std::filesystem::path previousFolder = std::filesystem::current_path();

    BoardFixture() {
        std::filesystem::current_path(folder);
        board.machine.cpu.console = &output;
    }
    ~BoardFixture() override { std::filesystem::current_path(previousFolder); }

    void type(const std::string& text) {
        input.str(text);
        input.clear();
    }
    void writeFile(const std::string& name, const std::string& text) { temporary.write(name, text); }
    std::string readFile(const std::string& name) { return temporary.read(name); }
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
