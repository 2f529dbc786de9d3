// The README's transcripts are real: each "$ command" block in it is run here, in order, in a copy of
// the run folder, and what the command prints must match the block line for line.
//
// A block is a ```console fence whose first line starts with "$ ". For "$ ferrox" the block is a
// terminal session: every line that starts with the prompt "> " carries the line typed there, and
// after a typed "s" the lines up to one ending in E are the pasted object text. Any other command runs
// in a shell with the build's programs on its PATH and must print exactly the rest of the block; a
// block may be indented as a whole (inside a list item), and a last line "> " is a prompt at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "session.h"

namespace ferrox {
namespace {

using testing::SessionFixture;

struct Block {
    int line;                        // where it starts in the README
    std::string command;             // after "$ "
    std::vector<std::string> shown;  // the lines after the command line
};

std::vector<Block> consoleBlocks(const std::string& readme) {
    std::vector<Block> blocks;
    std::istringstream in(readme);
    std::string text;
    int number = 0;
    Block* open = nullptr;
    bool inFence = false;
    std::size_t indent = 0;  // of the fence: a block inside a list item is indented as a whole
    while (std::getline(in, text)) {
        ++number;
        const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
        if (!inFence && text.substr(start) == "```console") {
            inFence = true;
            indent = start;
            continue;
        }
        text.erase(0, std::min(start, indent));
        if (inFence && text == "```") {
            inFence = false;
            open = nullptr;
            continue;
        }
        if (!inFence) continue;
        if (text.rfind("$ ", 0) == 0) {
            blocks.push_back({number, text.substr(2), {}});
            open = &blocks.back();
        } else if (open) {
            open->shown.push_back(text);
        }
    }
    return blocks;
}

// The typed lines of a shown session, in the order ferrox reads them.
std::string typedInput(const std::vector<std::string>& shown) {
    std::string input;
    bool objectText = false;
    for (const std::string& l : shown) {
        if (objectText) {
            input += l + "\n";
            objectText = !(!l.empty() && l.back() == 'E');
        } else if (l.rfind("> ", 0) == 0 && l.size() > 2) {
            input += l.substr(2) + "\n";
            objectText = l.substr(2) == "s";
        }
    }
    return input;
}

// What a terminal shows: the program's output with each typed line echoed where it was read.
std::string asOnTerminal(const std::string& output, const std::vector<std::string>& shown) {
    std::vector<std::string> typed;
    std::vector<bool> pasted;  // object text follows its "s" line without a prompt
    bool objectText = false;
    for (const std::string& l : shown) {
        if (objectText) {
            typed.back() += "\n" + l;
            objectText = !(!l.empty() && l.back() == 'E');
        } else if (l.rfind("> ", 0) == 0 && l.size() > 2) {
            typed.push_back(l.substr(2));
            objectText = l.substr(2) == "s";
        }
    }
    std::string screen;
    std::size_t next = 0;
    for (std::size_t i = 0; i < output.size(); ++i) {
        screen += output[i];
        if (output[i] == ' ' && i > 0 && output[i - 1] == '>' &&
            (i == 1 || output[i - 2] == '\n' || output[i - 2] == ' ') && next < typed.size())
            screen += typed[next++] + "\n";
    }
    return screen;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

TEST_F(SessionFixture, ReadmeTranscripts) {
    std::ifstream file(FERROX_SOURCE_FOLDER "/README.md");
    std::stringstream readme;
    readme << file.rdbuf();
    const std::vector<Block> blocks = consoleBlocks(readme.str());
    ASSERT_FALSE(blocks.empty()) << "the README shows no session";
    std::filesystem::copy(FERROX_RUN_FOLDER, folder,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);

    for (const Block& b : blocks) {
        SCOPED_TRACE("README.md:" + std::to_string(b.line) + ": $ " + b.command);
        if (b.command == "ferrox") {
            const std::string output = run(typedInput(b.shown));
            std::string shown = joined(b.shown);
            // The session ends at the last prompt, which has no newline after it.
            if (shown.size() >= 3 && shown.substr(shown.size() - 3) == "> \n") shown.pop_back();
            EXPECT_EQ(asOnTerminal(output, b.shown), shown);
        } else {
            const std::string command = "cd '" + folder.string() +
                                        "' && export PATH='" FERROX_BIN_FOLDER "':\"$PATH\" && { " +
                                        b.command + "\n} > command.out 2>&1";
            EXPECT_EQ(std::system(command.c_str()), 0) << readFile("command.out");
            // A piped ferrox session, too, ends at a prompt with no newline after it.
            const std::string output = readFile("command.out");
            std::string shown = joined(b.shown);
            if (output.ends_with("> ") && shown.ends_with("> \n")) shown.pop_back();
            EXPECT_EQ(output, shown);
        }
    }
}

}  // namespace
}  // namespace ferrox
