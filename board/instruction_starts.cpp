#include "board/instruction_starts.h"

#include <algorithm>

#include "core/hex_text.h"
#include "core/instruction_cycle.h"

namespace ferrox {

std::vector<uint16_t> instructionStarts(const ProgramListing& program, const Cpu& cpu) {
    std::vector<uint16_t> starts;
    for (const auto& [address, place] : program.places) {
        Cpu probe = cpu;  // decoding moves PC; nothing else is written
        probe.PC = address;
        const DecodedInstruction d = decodeInstruction(probe);
        if (isAccepted(d.code) && uint16_t(probe.PC - address) == place.bytes) starts.push_back(address);
    }
    std::sort(starts.begin(), starts.end());
    return starts;
}

std::optional<uint16_t> breakpointPlace(const std::vector<uint16_t>& starts, uint16_t address,
                                        bool insideProgram, std::string& note) {
    if (!insideProgram || starts.empty() || std::binary_search(starts.begin(), starts.end(), address))
        return address;
    const auto next = std::lower_bound(starts.begin(), starts.end(), address);
    if (next == starts.end()) {
        note = "b: " + hex::text(address, 4) +
               " is not the start of an instruction; no breakpoint is set there.";
        return std::nullopt;
    }
    note = "b: " + hex::text(address, 4) + " is not the start of an instruction; the breakpoint goes to " +
           hex::text(*next, 4) + ", the next one.";
    return *next;
}

}  // namespace ferrox
