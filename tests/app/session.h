// Runs the real ferrox program on a scripted session in a folder of its own, the way a user's
// `ferrox < session.txt` does, and gives back what it printed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temporary_folder.h"

namespace ferrox::testing {

// The monitor's start-up line, the first thing every session prints.
inline const std::string kBanner = "ferrox 6809 monitor - commands: d m s g b k c t r u (h explains them)\n";

struct SessionFixture : ::testing::Test {
    TemporaryFolder temporary{"ferrox_session"};
    std::filesystem::path folder = temporary.path;
    // The ferrox that run() starts: the build's own, which finds the build's run folder from anywhere.
    std::string program = FERROX_BINARY;

    SessionFixture() { std::filesystem::copy_file(FERROX_RUN_FOLDER "/kernrom.obj", folder / "kernrom.obj"); }

    void writeFile(const std::string& name, const std::string& text) const { temporary.write(name, text); }
    std::string readFile(const std::string& name) const { return temporary.read(name); }
    void copyExample(const std::string& name) const {
        std::filesystem::copy_file(std::filesystem::path(FERROX_RUN_FOLDER) / name, folder / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // A copy of a program of the build in the folder's bin/: run from there, it is not the build's own
    // and knows no run folder, as an installed copy does not find the build's. Returns its path.
    std::string copyOfProgram(const char* built) const {
        std::filesystem::create_directories(folder / "bin");
        const std::filesystem::path copy = folder / "bin" / std::filesystem::path(built).filename();
        std::filesystem::copy_file(built, copy, std::filesystem::copy_options::overwrite_existing);
        return copy.string();
    }

    // Assembles a source written into the folder; returns ferrox-asm's exit status.
    int assemble(const std::string& source) const {
        const std::string command = "cd '" + folder.string() +
                                    "' && '" FERROX_ASM "' -I '" FERROX_ROM_FOLDER "' '" + source +
                                    "' > asm.out 2>&1";
        return std::system(command.c_str());
    }

    // Feeds `input` to ferrox on its standard input; returns the console output. `status` gets the
    // exit status. `environment` is put before the command (NAME=value ...).
    std::string run(const std::string& input, int* status = nullptr,
                    const std::string& environment = "") const {
        writeFile("session.in", input);
        const std::string command = "cd '" + folder.string() + "' && " + environment + " timeout 20 '" +
                                    program + "' < session.in > session.out 2>&1";
        const int rc = std::system(command.c_str());
        if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        return readFile("session.out");
    }
};

}  // namespace ferrox::testing
