#include "board/console_annotation.h"

#include <array>
#include <optional>
#include <string_view>

#include "core/hex_text.h"

namespace ferrox {
namespace {

// The monitor's lines that show where a program stopped.
constexpr std::array<std::string_view, 3> kStopWords = {"brk pc=", "stp pc=", "stop pc="};
constexpr int kAddressDigits = 4;
constexpr std::size_t kLineKept = 128;  // enough of a line to find a stop line's word and address

std::optional<uint16_t> addressAt(std::string_view text) {
    if (text.size() < kAddressDigits) return std::nullopt;
    const auto value = hex::value(text.substr(0, kAddressDigits));
    return value ? std::optional<uint16_t>(uint16_t(*value)) : std::nullopt;
}

// A stop line may follow the program's own output on the same line ("087fstp pc=1025 ...").
void showSourceLine(Board& board, std::string_view line) {
    for (std::string_view word : kStopWords) {
        const std::size_t at = line.find(word);
        if (at == std::string_view::npos) continue;
        const auto address = addressAt(line.substr(at + word.size()));
        if (!address) return;
        const auto place = board.program.places.find(*address);
        if (place == board.program.places.end()) return;
        board.console.out << "  " << place->second.file << ':' << place->second.line << "  "
                          << place->second.text << '\n';
        return;
    }
}

bool disassembling(const Board& board) {
    return !board.program.labels.empty() && !board.shell.tokens.empty() && board.shell.tokens[0] == "u";
}

void flushHeld(Board& board) {
    ConsoleBridge& bridge = board.bridge;
    board.console.out << bridge.heldOutput;
    bridge.outputLine += bridge.heldOutput;
    bridge.heldOutput.clear();
}

}  // namespace

void sendMonitorCharacter(Board& board, char c) {
    ConsoleBridge& bridge = board.bridge;
    // A disassembly line starts with its address: held back until it is whole, so that the address's
    // labels can go first.
    if (disassembling(board) && bridge.outputLine.empty() && hex::digitValue(c) >= 0) {
        bridge.heldOutput += c;
        if (bridge.heldOutput.size() < kAddressDigits) return;
        const auto [first, last] = board.program.labels.equal_range(*addressAt(bridge.heldOutput));
        for (auto it = first; it != last; ++it) board.console.out << it->second << ":\n";
        flushHeld(board);
        return;
    }
    if (!bridge.heldOutput.empty()) flushHeld(board);
    board.console.out.put(c);
    if (c == '\n') {
        showSourceLine(board, bridge.outputLine);
        bridge.outputLine.clear();
    } else if (bridge.outputLine.size() < kLineKept) {
        bridge.outputLine += c;
    }
}

void startOutputLine(Board& board) {
    if (!board.bridge.heldOutput.empty()) flushHeld(board);
    board.bridge.outputLine.clear();
    board.bridge.outputMidLine = false;
}

}  // namespace ferrox
