// The processor on arbitrary memory: the input is the register values followed by a memory image
// (repeated over the whole address space), run for a bounded number of steps, the first ones traced.
// Nothing may crash, and every step must be accounted for: the code bytes and operand consumed, one
// whole log record for each traced step, and exactly one error line for each code the 6809 does not
// have. The same steps run a second time from the same start through the run loop's threaded runs,
// stopping at addresses the input names and stepping over them one by one, as the board does: both
// must end with the same registers, memory and console.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "core/cpu.h"
#include "core/instruction_cycle.h"
#include "fuzz_check.h"
#include "logwriter/execution_log.h"
#include "threadedrun/threaded_run.h"

namespace {

using namespace ferrox;

constexpr int kSteps = 2000;
constexpr int kLoggedSteps = 16;  // each record is checked whole; the stack dump can make one 80 KB long
constexpr std::size_t kRegisterBytes = 12;

int codeBytes(uint32_t code) { return code > 0xFFFF ? 3 : code > 0xFF ? 2 : 1; }

int countErrorLines(const std::string& console) {
    int n = 0;
    for (std::size_t at = console.find("ERROR in dec_exec : "); at != std::string::npos;
         at = console.find("ERROR in dec_exec : ", at + 1))
        ++n;
    return n;
}

std::string hex4(uint16_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", v);
    return text;
}

void loadRegisters(Cpu& cpu, const uint8_t* r) {
    cpu.A = r[0];
    cpu.B = r[1];
    cpu.DP = r[2];
    cpu.X = uint16_t(r[3] << 8 | r[4]);
    cpu.Y = uint16_t(r[5] << 8 | r[6]);
    cpu.U = uint16_t(r[7] << 8 | r[8]);
    cpu.S = uint16_t(r[9] << 8 | r[10]);
    const uint8_t cc = r[11];
    cpu.E = cc >> 7 & 1, cpu.F = cc >> 6 & 1, cpu.H = cc >> 5 & 1, cpu.I = cc >> 4 & 1;
    cpu.N = cc >> 3 & 1, cpu.Z = cc >> 2 & 1, cpu.V = cc >> 1 & 1, cpu.C = cc & 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size <= kRegisterBytes) return 0;
    static Memory memory;
    Cpu cpu(memory);
    std::ostringstream console;
    cpu.console = &console;
    loadRegisters(cpu, data);
    const uint8_t* image = data + kRegisterBytes;
    const std::size_t imageSize = size - kRegisterBytes;
    for (std::size_t a = 0; a < memory.bytes.size(); a += imageSize)
        std::memcpy(&memory.bytes[a], image, std::min(imageSize, memory.bytes.size() - a));
    cpu.PC = 0x1000;

    static Memory threadedMemory;
    threadedMemory = memory;
    Cpu threaded(threadedMemory);
    std::ostringstream threadedConsole;
    threaded.console = &threadedConsole;
    loadRegisters(threaded, data);
    threaded.PC = 0x1000;
    static StopMap stops;
    stops.fill(0);
    for (std::size_t i = 0; i + 1 < std::min<std::size_t>(imageSize, 16); i += 2)
        stops[uint16_t(image[i] << 8 | image[i + 1])] = 1;

    // Each step's record goes to a stream of its own in memory, so it can be checked whole.
    ExecutionLog log;
    const std::vector<uint16_t> watchList{0x0000, 0xFFFF, 0x1000, 0x8000, 0x7FFF};
    int unsupported = 0;
    for (int n = 0; n < kLoggedSteps; ++n) {
        char* text = nullptr;
        std::size_t length = 0;
        log.file = ::open_memstream(&text, &length);
        FUZZ_CHECK(log.file != nullptr);
        const uint16_t at = cpu.PC;
        writeLogHeader(log, at);
        const DecodedInstruction d = decodeInstruction(cpu);
        const bool accepted = isAccepted(d.code);
        if (accepted) FUZZ_CHECK(cpu.PC == uint16_t(at + codeBytes(d.code) + operandLength(d.code)));
        writeLogInstruction(log, d.code, operandLength(d.code), d.operand);
        dec_exec(cpu, d);
        unsupported += accepted ? 0 : 1;
        writeLogSnapshot(log, cpu, watchList);
        closeLog(log);

        const std::string record(text, length);
        std::free(text);
        FUZZ_CHECK(record.rfind("\n>>>" + hex4(at) + "  ", 0) == 0);
        FUZZ_CHECK(record.find("\n>>>", 1) == std::string::npos);  // one record, no more
        FUZZ_CHECK(record.size() > 2 && record.compare(record.size() - 2, 2, "\n\n") == 0);
        FUZZ_CHECK(record.find("  -- lprbf ---\n") != std::string::npos);
        FUZZ_CHECK(std::memchr(record.data(), '\0', record.size()) == nullptr);
    }
    for (int n = kLoggedSteps; n < kSteps; ++n) {
        const uint16_t at = cpu.PC;
        const DecodedInstruction d = decodeInstruction(cpu);
        const bool accepted = isAccepted(d.code);
        if (accepted) FUZZ_CHECK(cpu.PC == uint16_t(at + codeBytes(d.code) + operandLength(d.code)));
        dec_exec(cpu, d);
        unsupported += accepted ? 0 : 1;
    }
    FUZZ_CHECK(countErrorLines(console.str()) == unsupported);

    // The board's way: runs up to a marked address, that instruction on its own, and on.
    uint64_t ran = 0;
    while (ran < uint64_t(kSteps)) {
        ran += runUntilStop(threaded, uint64_t(kSteps) - ran, stops);
        if (ran == uint64_t(kSteps)) break;
        FUZZ_CHECK(stops[threaded.PC] != 0);
        executeInstruction(threaded, threaded.PC);
        ++ran;
    }
    FUZZ_CHECK(threaded.A == cpu.A && threaded.B == cpu.B && threaded.DP == cpu.DP);
    FUZZ_CHECK(threaded.X == cpu.X && threaded.Y == cpu.Y && threaded.U == cpu.U && threaded.S == cpu.S);
    FUZZ_CHECK(threaded.PC == cpu.PC && packCC(threaded) == packCC(cpu));
    FUZZ_CHECK(threaded.EA == cpu.EA && threaded.description == cpu.description);
    FUZZ_CHECK(threadedMemory.bytes == memory.bytes);
    FUZZ_CHECK(threadedConsole.str() == console.str());
    return 0;
}
