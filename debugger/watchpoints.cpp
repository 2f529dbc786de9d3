#include "debugger/watchpoints.h"

#include <cstring>

#include "core/code_map.h"

namespace ferrox::debugger {
namespace {

bool memoryOperand(AddressMode mode) {
    return mode == AddressMode::Direct || mode == AddressMode::Extended || mode == AddressMode::Indexed;
}

bool overlaps(uint16_t from, uint16_t count, uint16_t address, uint8_t size) {
    for (uint16_t k = 0; k < count; ++k)
        for (uint8_t j = 0; j < size; ++j)
            if (uint16_t(from + k) == uint16_t(address + j)) return true;
    return false;
}

}  // namespace

MemoryAccess accessesOf(const DecodedInstruction& instruction, StacksBefore before, const Cpu& after) {
    MemoryAccess access;
    if (!isAccepted(instruction.code)) return access;
    const CodeParts parts = splitCode(instruction.code);
    const CodeEntry& entry = kCodeMap[parts.page][parts.opcode];
    if (entry.row < 0) return access;
    const Instruction& in = kInstructions[std::size_t(entry.row)];
    const Semantics& s = in.semantics;
    if (memoryOperand(entry.mode)) {
        switch (s.kind) {
            case Kind::ReadByte: access.readFrom = after.EA, access.readCount = 1; break;
            case Kind::ReadWord: access.readFrom = after.EA, access.readCount = 2; break;
            case Kind::WriteByte: access.writtenFrom = after.EA, access.writtenCount = 1; break;
            case Kind::WriteWord: access.writtenFrom = after.EA, access.writtenCount = 2; break;
            case Kind::ModifyByte:
                access.readFrom = access.writtenFrom = after.EA;
                access.readCount = access.writtenCount = 1;
                break;
            default: break;
        }
    }
    // What went on or came off a stack: the stack pointer's move says how much.
    const bool onU = s.stack == Stack::U;
    const uint16_t was = onU ? before.u : before.s;
    const uint16_t now = onU ? after.U : after.S;
    const bool pushes = s.flow == Flow::Call || s.flow == Flow::SoftwareInterrupt ||
                        (s.kind == Kind::RegisterList && s.flow != Flow::Pull) ||
                        std::strcmp(in.mnemonic, "cwai") == 0;
    const bool pulls = s.flow == Flow::Pull || s.flow == Flow::Return || s.flow == Flow::ReturnFromInterrupt;
    if (pushes && now < was) access.writtenFrom = now, access.writtenCount = uint16_t(was - now);
    if (pulls && now > was) access.readFrom = was, access.readCount = uint16_t(now - was);
    return access;
}

bool touches(const MemoryAccess& access, const Watchpoint& watch) {
    const bool read = watch.access != WatchAccess::Write &&
                      overlaps(access.readFrom, access.readCount, watch.address, watch.size);
    const bool written = watch.access != WatchAccess::Read &&
                         overlaps(access.writtenFrom, access.writtenCount, watch.address, watch.size);
    return read || written;
}

}  // namespace ferrox::debugger
