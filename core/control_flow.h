// Branches, jumps and subroutine calls. None of them changes a flag.
#pragma once

#include "core/cpu.h"
#include "core/stack.h"

namespace ferrox {

// Branch conditions, in opcode order (low nibble of 0x20..0x2F); each odd one is the even one negated.
inline bool always(const Cpu&) { return true; }
inline bool never(const Cpu&) { return false; }
inline bool higher(const Cpu& c) { return !(c.C | c.Z); }
inline bool lowerOrSame(const Cpu& c) { return c.C | c.Z; }
inline bool carryClear(const Cpu& c) { return !c.C; }
inline bool carrySet(const Cpu& c) { return c.C; }
inline bool notEqual(const Cpu& c) { return !c.Z; }
inline bool equal(const Cpu& c) { return c.Z; }
inline bool overflowClear(const Cpu& c) { return !c.V; }
inline bool overflowSet(const Cpu& c) { return c.V; }
inline bool plus(const Cpu& c) { return !c.N; }
inline bool minus(const Cpu& c) { return c.N; }
inline bool greaterOrEqual(const Cpu& c) { return c.N == c.V; }
inline bool lessThan(const Cpu& c) { return c.N != c.V; }
inline bool greaterThan(const Cpu& c) { return !c.Z && c.N == c.V; }
inline bool lessOrEqual(const Cpu& c) { return c.Z || c.N != c.V; }

// PC already points past the branch, so the offset counts from the next instruction. The branches take
// PC on its own, so that a run that keeps it outside the Cpu need not store it for them.
inline void branchBy(uint16_t& pc, uint16_t offset) { pc = uint16_t(pc + offset); }

inline void branchToSubroutine(Cpu& cpu, uint16_t& pc, uint16_t offset) {
    pushWord(cpu, cpu.S, pc);
    branchBy(pc, offset);
}

inline void jump(Cpu& cpu, uint16_t ea) { cpu.PC = ea; }

// The addressing step (with ,S++ and the like) has already run, so the push starts from that S.
inline void jumpToSubroutine(Cpu& cpu, uint16_t ea) {
    pushWord(cpu, cpu.S, cpu.PC);
    cpu.PC = ea;
}

inline void returnFromSubroutine(Cpu& cpu) { cpu.PC = pullWord(cpu, cpu.S); }

}  // namespace ferrox
