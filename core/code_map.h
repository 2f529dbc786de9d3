// The processor's view of every code of every page, laid out from the instruction table in one pass:
// which row runs it and in which mode, whether a postbyte follows the opcode and what it is, how many
// operand bytes follow. The two-pass decode and execute and the threaded run are both generated from
// this map, so they always agree on what a code is.
#pragma once

#include <array>
#include <cstdint>

#include "core/addressing.h"
#include "core/instruction_table.h"
#include "core/registers.h"

namespace ferrox {

constexpr bool isPagePrefix(uint32_t code) { return (code & 0xFF) == 0x10 || (code & 0xFF) == 0x11; }

// Page 0 is the opcode map without a prefix, 1 the codes after 0x10, 2 those after 0x11.
constexpr int kPages = 3;
constexpr int pageOf(uint16_t opcode) { return opcode >> 8 == 0 ? 0 : (opcode >> 8) - 0x0F; }

// What the byte after an opcode is.
enum class PostbyteUse : uint8_t { None, Indexed, RegisterPair, RegisterList };

// The postbyte is the opcode byte's own: the processor reads it after a page prefix as without one,
// and a code that names no instruction in a row of indexed codes (0x61, say) still has its row's
// indexed postbyte. Every other code that names no instruction has none.
constexpr std::array<PostbyteUse, 256> kPostbyteUse = [] {
    std::array<PostbyteUse, 256> use{};
    std::array<bool, 16> rowAllIndexed{}, rowUsed{};
    rowAllIndexed.fill(true);
    for (const Instruction& in : kInstructions)
        for (AddressMode m : kAddressModes) {
            const uint16_t opcode = opcodeIn(in, m);
            if (opcode == kNone || opcode > 0xFF) continue;
            PostbyteUse u = PostbyteUse::None;
            if (m == AddressMode::Indexed) u = PostbyteUse::Indexed;
            if (in.semantics.kind == Kind::RegisterPair) u = PostbyteUse::RegisterPair;
            if (in.semantics.kind == Kind::RegisterList) u = PostbyteUse::RegisterList;
            use[opcode] = u;
            rowUsed[opcode >> 4] = true;
            rowAllIndexed[opcode >> 4] = rowAllIndexed[opcode >> 4] && u == PostbyteUse::Indexed;
        }
    for (int op = 0; op < 256; ++op)
        if (use[op] == PostbyteUse::None && rowUsed[op >> 4] && rowAllIndexed[op >> 4])
            use[op] = PostbyteUse::Indexed;
    return use;
}();

// Whether a postbyte follows the opcode, accepted or not; only the opcode byte (the code's low byte)
// decides.
constexpr bool hasPostbyte(uint32_t code) { return kPostbyteUse[code & 0xFF] != PostbyteUse::None; }

constexpr auto kRegisterPairs = [] {
    std::array<bool, 256> t{};
    for (int pb = 0; pb < 256; ++pb) t[pb] = isRegisterPair(uint8_t(pb));
    return t;
}();

// Whether the processor takes that postbyte after an opcode of that use.
constexpr bool postbyteAccepted(PostbyteUse use, uint8_t postbyte) {
    switch (use) {
        case PostbyteUse::Indexed: return kPostbyteForms[postbyte].accepted;
        case PostbyteUse::RegisterPair: return kRegisterPairs[postbyte];
        default: return true;
    }
}

struct CodeEntry {
    int16_t row = -1;  // the row of kInstructions that runs the code; -1: none does
    AddressMode mode = AddressMode::Inherent;
    PostbyteUse postbyte = PostbyteUse::None;
    uint8_t operandLength = 0;  // for indexed codes the postbyte decides instead
};
using CodeMap = std::array<std::array<CodeEntry, 256>, kPages>;

constexpr CodeMap kCodeMap = [] {
    CodeMap map{};
    for (auto& page : map)
        for (int op = 0; op < 256; ++op) page[op].postbyte = kPostbyteUse[op];
    for (std::size_t r = 0; r < kInstructionCount; ++r)
        for (AddressMode m : kAddressModes) {
            const Instruction& in = kInstructions[r];
            const uint16_t opcode = opcodeIn(in, m);
            if (!runs(in, opcode)) continue;
            CodeEntry& e = map[pageOf(opcode)][opcode & 0xFF];
            e.row = int16_t(r);
            e.mode = m;
            e.operandLength = uint8_t(m == AddressMode::Indexed ? 0 : operandSize(in, m));
        }
    return map;
}();

// A composed code is the opcode, optionally behind a page prefix and followed by a postbyte: as the
// log writes it (10a39f).
struct CodeParts {
    int page;
    uint8_t opcode;
    bool withPostbyte;  // the code's low byte is a postbyte
};
constexpr CodeParts splitCode(uint32_t code) {
    if (code > 0xFFFF) return {int((code >> 16) & 0xFF) - 0x0F, uint8_t(code >> 8), true};
    if (code > 0xFF) {
        const uint8_t high = uint8_t(code >> 8);
        if (isPagePrefix(high)) return {high - 0x0F, uint8_t(code), false};
        return {0, high, true};
    }
    return {0, uint8_t(code), false};
}

}  // namespace ferrox
