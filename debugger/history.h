// Stepping backwards: snapshots of the whole board taken every so many instructions, and replay from
// the nearest one. The board is deterministic and the program's input is replayed as it was read, so
// a replay arrives at exactly the state the run had. The history is bounded in memory; the oldest
// snapshot is dropped first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ferrox::debugger {

struct HistoryBound {
    std::size_t maxBytes = 64u << 20;           // what the snapshots may take together
    uint64_t snapshotInterval = 1u << 20;       // instructions between two snapshots
};

}  // namespace ferrox::debugger
