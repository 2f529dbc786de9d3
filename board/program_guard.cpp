#include "board/program_guard.h"

#include <algorithm>

#include "board/program_loading.h"
#include "core/hex_text.h"
#include "core/memory_map.h"
#include "core/nmi.h"

namespace ferrox {
namespace {

constexpr int kNmiFrame = 12;  // the bytes NMI stacks below S: every register

std::string sourceOf(const Board& board, uint16_t address) {
    const auto place = board.program.places.find(address);
    if (place == board.program.places.end()) return "";
    const std::string& text = place->second.text;
    const std::size_t start = std::min(text.find_first_not_of(' '), text.size());
    return " (" + place->second.file + ':' + std::to_string(place->second.line) + "  " + text.substr(start) +
           ")";
}

}  // namespace

void addProgramCode(Board& board, const AddressSet& bytes) {
    board.code.program |= bytes;
    ++board.code.changes;
}

void addProgramBytes(Board& board, uint16_t first, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) board.code.program.set(uint16_t(first + k));
    ++board.code.changes;
}

void forgetProgramCode(Board& board) {
    board.code.program.reset();
    ++board.code.changes;
}

void setMonitorCode(Board& board, const AddressSet& bytes) {
    board.code.monitor = bytes;
    for (uint32_t a = monitor::kConditionRun; a < monitor::kConditionRunEnd; ++a) board.code.monitor.set(a);
    ++board.code.changes;
}

bool guardingProgram(const Board& board) {
    return board.bridge.userProgramRunning && !board.code.runawayStopped && board.code.monitor.any();
}

bool outsideKnownCode(const Board& board, uint16_t pc) {
    return !board.code.program[pc] && !board.code.monitor[pc];
}

void stopRunaway(Board& board, uint16_t pc) {
    Cpu& cpu = board.machine.cpu;
    const uint16_t from = cpu.lastInstruction;
    std::ostream& out = board.console.out;
    if (board.bridge.outputMidLine) out << '\n';
    out << "stopped: the program went to " << hex::text(pc, 4) << ", outside its code, after ";
    if (board.code.program[from])
        out << "its instruction at " << hex::text(from, 4) << sourceOf(board, from) << '\n';
    else if (board.code.monitor[from])
        out << "the monitor's instruction at " << hex::text(from, 4) << '\n';
    else
        out << "the instruction at " << hex::text(from, 4) << '\n';
    board.bridge.outputMidLine = false;
    board.bridge.outputLine.clear();
    // Once only until the monitor's command loop: should the monitor not take the NMI, the program runs
    // on as it always has rather than be stopped for ever at the same place.
    board.code.runawayStopped = true;
    // The monitor stops it as it does for the ABORT key. A stack pointer gone into the monitor's image
    // would stack the registers over it: the image is put back, and the vector read again.
    raiseNmi(cpu);
    bool overMonitor = false;
    for (int k = 1; k <= kNmiFrame; ++k)
        overMonitor = overMonitor || board.code.monitor[uint16_t(cpu.S + k - 1)];
    if (overMonitor && loadMonitorImage(board)) cpu.PC = read16(cpu, kNmiVector);
}

}  // namespace ferrox
