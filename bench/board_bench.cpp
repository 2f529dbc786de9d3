// Speed of the board's run loop: the same instruction mix as the core benchmark run through step()
// (break-in poll, log test and console hooks included), the same run traced into a log file, and
// the time from start to the monitor's first prompt. Run it in a folder that holds kernrom.obj.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "board/board.h"
#include "board/console_bridge.h"

namespace {

using namespace ferrox;
using Clock = std::chrono::steady_clock;

// clang-format off
const uint8_t kLoop[] = {
    0x10, 0xCE, 0x7F, 0x00,  // 1000       LDS  #$7F00 (above the stack page: no stack lines)
    0x8E, 0x20, 0x00,        // 1004 top   LDX  #$2000
    0xCE, 0x30, 0x00,        // 1007       LDU  #$3000
    0x10, 0x8E, 0x00, 0x40,  // 100A       LDY  #$0040
    0xA6, 0x80,              // 100E loop  LDA  ,X+
    0x8B, 0x03,              // 1010       ADDA #$03
    0xA7, 0xC0,              // 1012       STA  ,U+
    0xEC, 0x1E,              // 1014       LDD  -2,X
    0xC3, 0x00, 0x10,        // 1016       ADDD #$0010
    0xED, 0x5E,              // 1019       STD  -2,U
    0x34, 0x06,              // 101B       PSHS D
    0xBD, 0x10, 0x40,        // 101D       JSR  sub
    0x35, 0x06,              // 1020       PULS D
    0x31, 0x3F,              // 1022       LEAY -1,Y
    0x26, 0xE8,              // 1024       BNE  loop
    0x20, 0xDC,              // 1026       BRA  top
};
const uint8_t kSub[] = {0x5C, 0x27, 0x01, 0x4A, 0x39};  // 1040 INCB / BEQ +1 / DECA / RTS
const uint16_t kInstructionAddresses[] = {0x1000, 0x1004, 0x1007, 0x100A, 0x100E, 0x1010, 0x1012, 0x1014,
                                          0x1016, 0x1019, 0x101B, 0x101D, 0x1020, 0x1022, 0x1024, 0x1026,
                                          0x1040, 0x1041, 0x1043, 0x1044};
// clang-format on

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Rig {
    std::istringstream in;
    std::ostringstream out;
    Board board{Console{in, out, false}};
    Rig() {
        board.machine.cpu.console = &out;
        std::copy(std::begin(kLoop), std::end(kLoop), board.machine.memory.bytes.begin() + 0x1000);
        std::copy(std::begin(kSub), std::end(kSub), board.machine.memory.bytes.begin() + 0x1040);
        board.machine.cpu.PC = 0x1000;
    }
};

double stepsPerSecond(uint64_t steps, bool logged) {
    Rig rig;
    const std::string logName = (std::filesystem::temp_directory_path() / "ferrox_bench.log").string();
    if (logged) {
        for (uint16_t a : kInstructionAddresses) {
            rig.board.trace.listing.inOrder.push_back(a);
            rig.board.trace.listing.listed.set(a);
        }
        rig.board.trace.loggingPrepared = true;
        openLog(rig.board.trace.log, logName);
    }
    const auto start = Clock::now();
    runSteps(rig.board, steps);
    closeLog(rig.board.trace.log);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (logged) std::filesystem::remove(logName);
    return double(steps) / seconds;
}

// From an empty board to the moment the monitor asks for its first command line.
double secondsToFirstPrompt() {
    std::istringstream in("Q\n");
    std::ostringstream out;
    auto board = std::make_unique<Board>(Console{in, out, false});
    board->machine.cpu.console = &out;
    const auto start = Clock::now();
    if (!startBoard(*board)) std::exit(1);
    while (!(board->machine.cpu.PC == 0xFDE5 && board->bridge.inputMode == ConsoleInputMode::CommandLine))
        step(*board);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

// Arguments, optional: steps per unlogged run (default 100 million), logged records per run
// (default 1 million), runs (default 5).
int main(int argc, char** argv) {
    const uint64_t steps = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000'000;
    const uint64_t records = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1'000'000;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    std::vector<double> plain, logged, startup;
    for (int r = 0; r < runs; ++r) {
        plain.push_back(stepsPerSecond(steps, false));
        logged.push_back(stepsPerSecond(records, true));
        startup.push_back(secondsToFirstPrompt());
    }
    std::printf("run loop, unlogged: %.1f million instructions per second\n", median(plain) / 1e6);
    std::printf("run loop, logged:   %.0f records per second\n", median(logged));
    std::printf("start to first prompt: %.2f ms\n", median(startup) * 1e3);
    return 0;
}
