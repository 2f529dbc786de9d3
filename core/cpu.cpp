#include "core/cpu.h"

#include <iostream>

namespace ferrox {

Cpu::Cpu(Memory& m) : memory(m), console(&std::cout) {}

}  // namespace ferrox
