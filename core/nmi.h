// The processor's answer to its NMI line: the whole register set stacked on S with E set, IRQ and FIRQ
// masked, and PC from the NMI vector. The board raises it for its ABORT key.
#pragma once

#include "core/cpu.h"
#include "core/stack_and_transfers.h"

namespace ferrox {

constexpr uint16_t kNmiVector = 0xFFFC;

inline void raiseNmi(Cpu& cpu) { softwareInterrupt<kNmiVector, true>(cpu); }

}  // namespace ferrox
