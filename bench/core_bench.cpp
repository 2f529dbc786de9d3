// Speed of the processor core: a hand-assembled loop of indexed loads and stores, 8- and 16-bit
// arithmetic, branches, JSR/RTS and PSHS/PULS, run instruction by instruction through the same
// decode and execute calls the board's step makes. Prints million instructions per second.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "core/cpu.h"
#include "core/instruction_cycle.h"

namespace {

using namespace ferrox;

struct Placed {
    uint16_t at;
    std::vector<uint8_t> bytes;
};

// clang-format off
const Placed kLoop[] = {
    {0x1000, {0x10, 0xCE, 0x0F, 0x00}},  //       LDS  #$0F00
    {0x1004, {0x8E, 0x20, 0x00}},        // top   LDX  #$2000
    {0x1007, {0xCE, 0x30, 0x00}},        //       LDU  #$3000
    {0x100A, {0x10, 0x8E, 0x00, 0x40}},  //       LDY  #$0040
    {0x100E, {0xA6, 0x80}},              // loop  LDA  ,X+
    {0x1010, {0x8B, 0x03}},              //       ADDA #$03
    {0x1012, {0xA7, 0xC0}},              //       STA  ,U+
    {0x1014, {0xEC, 0x1E}},              //       LDD  -2,X
    {0x1016, {0xC3, 0x00, 0x10}},        //       ADDD #$0010
    {0x1019, {0xED, 0x5E}},              //       STD  -2,U
    {0x101B, {0x34, 0x06}},              //       PSHS D
    {0x101D, {0xBD, 0x10, 0x40}},        //       JSR  sub
    {0x1020, {0x35, 0x06}},              //       PULS D
    {0x1022, {0x31, 0x3F}},              //       LEAY -1,Y
    {0x1024, {0x26, 0xE8}},              //       BNE  loop
    {0x1026, {0x20, 0xDC}},              //       BRA  top
    {0x1040, {0x5C}},                    // sub   INCB
    {0x1041, {0x27, 0x01}},              //       BEQ  done
    {0x1043, {0x4A}},                    //       DECA
    {0x1044, {0x39}},                    // done  RTS
};
// clang-format on

double runOnce(uint64_t instructions, bool& sane) {
    Memory memory;
    Cpu cpu(memory);
    std::ostringstream console;
    cpu.console = &console;
    for (const Placed& p : kLoop) std::copy(p.bytes.begin(), p.bytes.end(), memory.bytes.begin() + p.at);
    cpu.PC = 0x1000;

    const auto start = std::chrono::steady_clock::now();
    for (uint64_t i = 0; i < instructions; ++i) {
        const DecodedInstruction d = decodeInstruction(cpu);
        dec_exec(cpu, d);
    }
    const auto stop = std::chrono::steady_clock::now();

    // The loop never leaves its own code and never meets an unsupported code.
    sane = console.str().empty() && cpu.PC >= 0x1000 && cpu.PC <= 0x1044 && cpu.S <= 0x0F00;
    return std::chrono::duration<double>(stop - start).count();
}

}  // namespace

// Arguments, both optional: instructions per run (default 100 million) and runs (default 5).
int main(int argc, char** argv) {
    const uint64_t instructions = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100'000'000;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<double> mips;
    bool sane = true;
    for (int r = 0; r < repetitions; ++r) {
        bool ok = false;
        const double seconds = runOnce(instructions, ok);
        sane = sane && ok;
        mips.push_back(double(instructions) / seconds / 1e6);
    }
    std::sort(mips.begin(), mips.end());
    std::printf("core loop: %llu instructions x %d runs, median %.1f million instructions per second\n",
                static_cast<unsigned long long>(instructions), repetitions, mips[mips.size() / 2]);
    if (!sane) {
        std::printf("the benchmark loop went astray: its result is not valid\n");
        return 1;
    }
    return 0;
}
