// Whole console sessions on the real board and monitor: random command lines, with valid ones mixed in,
// typed at the prompt as a student types them. Every line must end in a prompt again (or Q): a run that
// neither reads the next line nor prints a prompt within a budget of steps is a finding. A program the
// session started may run for ever; after a budget it gets the ABORT key, as a user at a keyboard
// would press Ctrl-C, and must then come back too.
//
// A line that starts with byte 01 is replaced by a valid line from a table (the byte after it picks
// which), so that the mutations mix valid commands with the random ones. S always loads the one small
// program of a private folder; its log goes there too.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "board/board.h"
#include "board/command_interpreter.h"
#include "core/memory_map.h"
#include "core/nmi.h"
#include "fuzz_check.h"

namespace {

using namespace ferrox;

// Steps without a line read or a prompt printed: the monitor's longest command (u, d, s of a long text)
// takes a small part of it.
constexpr uint64_t kStallBudget = 500'000;
constexpr uint64_t kSessionBudget = 5'000'000;
constexpr uint64_t kSlice = 20'000;

// A program that prints, reads a line, calls a subroutine and returns; and its listing.
constexpr const char* kProgram =
    "@1000 8e100fbdff068621bdff00bdff0f39684e\n@1010 656c6c6f000000000000000000000000ef\n";
constexpr const char* kListing =
    "    1        1000 8e 100f   ldx #$100f\n*   2        1003\n    3        1003 bd ff06\n";

constexpr const char* kValidLines[] = {
    "d\n",
    "d 1000\n",
    "d $1000\n",
    "d 0x1000\n",
    "d 10000\n",
    "m 1000 86 41 bd ff 00 39\n",
    "m 1000  12\n",
    "g 1000\n",
    "g $1000\n",
    "g 0\n",
    "b 1003\n",
    "b\n",
    "k 1003\n",
    "k\n",
    "c\n",
    "t\n",
    "n\n",
    "r\n",
    "u 1000\n",
    "u\n",
    "h\n",
    "?\n",
    "s\n@1000 8e100fbdff068621bdff00bdff0f39684e\nE\n",
    "s x\n",
    "S prog.obj\n",
    "L\n",
    "C\n",
    "R\n",
    "step\n",
    "show\n",
    "clear\n",
    "kill\n",
    "hello\n",
    "sa\n",
    "s1\n",
    "m 1000 20 fe\n",
    "m 1000 7e 10 00\n",
    "m 1000 39\n",
    "g 1003\n",
    "12\n",
    "\n",
};

struct PrivateFolder {
    std::string path;
    PrivateFolder() {
        std::string pattern = "/tmp/ferroxsessionXXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
        std::ofstream(path + "/prog.obj") << kProgram;
        std::ofstream(path + "/prog.lst") << kListing;
    }
    ~PrivateFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// The session's text: table lines in place of their markers, every S naming the private program.
std::string sessionText(const uint8_t* data, std::size_t size, const PrivateFolder& folder) {
    std::string text;
    std::size_t i = 0;
    while (i < size) {
        std::size_t end = i;
        while (end < size && data[end] != '\n') ++end;
        std::string line(reinterpret_cast<const char*>(data + i), end - i);
        if (end < size) line += '\n';
        i = end + 1;
        if (!line.empty() && line[0] == '\x01') {
            const std::size_t pick = line.size() > 1 ? uint8_t(line[1]) : 0;
            line = kValidLines[pick % std::size(kValidLines)];
        }
        if (splitTokens(line)[0] == "S") line = "S " + folder.path + "/prog.obj\n";
        text += line;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const PrivateFolder folder;
    std::istringstream input(sessionText(data, size, folder));
    std::ostringstream output;
    auto board = std::make_unique<Board>(Console{input, output, false});
    Board& b = *board;
    b.machine.cpu.console = &output;
    b.machine.monitorImage = FERROX_MONITOR_IMAGE;
    b.settings.logLimit = 1 << 16;
    FUZZ_CHECK(startBoard(b));

    uint64_t steps = 0;
    uint64_t sinceProgress = 0;
    bool aborted = false;
    std::streampos lastRead = input.tellg();
    std::size_t scanned = 0;  // what was printed before this has been looked at for a prompt
    while (!b.run.stopped && steps < kSessionBudget) {
        const uint64_t ran = runSteps(b, kSlice);
        steps += ran;
        sinceProgress += ran;
        if (b.run.stopped) break;
        // Progress: a line was read, or the monitor prompted again (a prompt in what was printed since).
        const std::string shown = output.str();
        const bool prompted = shown.find("> ", scanned) != std::string::npos;
        scanned = shown.empty() ? 0 : shown.size() - 1;
        const std::streampos read = input.tellg();
        if (read != lastRead || prompted) {
            lastRead = read;
            sinceProgress = 0;
            aborted = false;
            if (shown.size() > (1u << 20)) {  // a program printing for ever
                output.str("");
                scanned = 0;
            }
            continue;
        }
        if (sinceProgress < kStallBudget) continue;
        if (b.bridge.userProgramRunning && !aborted) {
            raiseNmi(b.machine.cpu);  // Ctrl-C at a keyboard
            aborted = true;
            sinceProgress = 0;
            continue;
        }
        std::fprintf(stderr, "no prompt after %llu steps; pc=%04x; the session printed:\n%s\n",
                     (unsigned long long)sinceProgress, b.machine.cpu.PC, shown.c_str());
        FUZZ_CHECK(!"every line comes back to the prompt");
    }
    closeLog(b.trace.log);
    return 0;
}
