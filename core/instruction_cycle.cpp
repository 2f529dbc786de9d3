#include "core/instruction_cycle.h"

#include <ostream>
#include <utility>

#include "core/hex_text.h"
#include "core/operation.h"

namespace ferrox {

using Handler = void (*)(Cpu&, const DecodedInstruction&, uint8_t offset5);

// The code map's entry of a code, with the operation that executes it.
struct DispatchEntry {
    Handler handler = nullptr;  // null: the code is not accepted
    CodeEntry code;
};

namespace {

template <std::size_t R, AddressMode M>
void execute(Cpu& cpu, const DecodedInstruction& d, uint8_t offset5) {
    perform<R, M>(cpu, cpu.PC, cpu.description, d.postbyte, offset5, [&d](int) { return d.operand; });
}

template <int Page, int Op>
constexpr DispatchEntry dispatchEntry() {
    constexpr CodeEntry e = kCodeMap[Page][Op];
    if constexpr (e.row >= 0)
        return {&execute<std::size_t(e.row), e.mode>, e};
    else
        return {nullptr, e};
}

template <int Page, std::size_t... Op>
constexpr std::array<DispatchEntry, 256> dispatchPage(std::index_sequence<Op...>) {
    return {dispatchEntry<Page, int(Op)>()...};
}
constexpr std::array<std::array<DispatchEntry, 256>, kPages> kDispatch = {
    dispatchPage<0>(std::make_index_sequence<256>{}), dispatchPage<1>(std::make_index_sequence<256>{}),
    dispatchPage<2>(std::make_index_sequence<256>{})};

const DispatchEntry& entryFor(uint32_t code) {
    static constexpr DispatchEntry kNoEntry{};
    const CodeParts p = splitCode(code);
    if (p.page < 0 || p.page > 2) return kNoEntry;
    return kDispatch[p.page][p.opcode];
}

bool accepted(const DispatchEntry& e, uint8_t postbyte) {
    return e.handler && postbyteAccepted(e.code.postbyte, postbyte);
}

int lengthOf(const CodeEntry& e, uint8_t postbyte) {
    if (e.postbyte == PostbyteUse::Indexed) return kPostbyteForms[postbyte].operandLength;
    return e.operandLength;
}

// The line is the board's own, byte for byte (scripts compare against it).
[[gnu::noinline, gnu::cold]] void reportUnsupported(Cpu& cpu, uint32_t code) {
    char line[] = "ERROR in dec_exec : pppp cccccccc\n";
    hex::put(line + 20, cpu.PC, 4);
    hex::put(line + 25, maskedCode(code), 8);
    cpu.console->write(line, sizeof line - 1);
}

}  // namespace

uint32_t maskedCode(uint32_t code) {
    const CodeParts p = splitCode(code);
    if (!p.withPostbyte) return code;
    switch (kPostbyteUse[p.opcode]) {
        case PostbyteUse::Indexed: return (code & 0x80) ? code : code & ~uint32_t(0x1F);
        case PostbyteUse::RegisterList: return code & ~uint32_t(0xFF);
        default: return code;
    }
}

bool isAccepted(uint32_t code) {
    const DispatchEntry& e = entryFor(code);
    if (!e.handler) return false;
    return e.code.postbyte == PostbyteUse::None || postbyteAccepted(e.code.postbyte, uint8_t(code));
}

int operandLength(uint32_t code) {
    return isAccepted(code) ? lengthOf(entryFor(code).code, uint8_t(code)) : 0;
}

DecodedInstruction decodeInstruction(Cpu& cpu) {
    const auto& bytes = cpu.memory.bytes;
    uint16_t pc = cpu.PC;
    DecodedInstruction d;
    uint32_t code = bytes[pc++];
    int page = 0;
    if (isPagePrefix(code)) {
        page = int(code) - 0x0F;
        code = code << 8 | bytes[pc++];
    }
    const DispatchEntry& e = kDispatch[page][code & 0xFF];
    int length = e.code.operandLength;
    if (e.code.postbyte != PostbyteUse::None) {
        d.postbyte = bytes[pc++];
        code = code << 8 | d.postbyte;
        // A code that no row runs takes its postbyte and nothing after it.
        if (e.handler) length = lengthOf(e.code, d.postbyte);
    }
    if (length == 1) {
        d.operand = bytes[pc++];
    } else if (length == 2) {
        d.operand = uint16_t(bytes[pc] << 8 | bytes[uint16_t(pc + 1)]);
        pc = uint16_t(pc + 2);
    }
    cpu.PC = pc;
    d.code = code;
    d.entry = &e;
    return d;
}

void dec_exec(Cpu& cpu, const DecodedInstruction& d) {
    const DispatchEntry& e = d.entry ? *d.entry : entryFor(d.code);
    if (e.handler && e.code.postbyte == PostbyteUse::None) return e.handler(cpu, d, 0);
    if (!accepted(e, d.postbyte)) return reportUnsupported(cpu, d.code);
    const uint8_t offset5 =
        (e.code.postbyte == PostbyteUse::Indexed && !(d.postbyte & 0x80)) ? d.postbyte & 0x1F : 0;
    e.handler(cpu, d, offset5);
}

}  // namespace ferrox
