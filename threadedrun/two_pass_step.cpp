// The way every code goes that no runner takes, for both ways of running at full speed: out of line,
// so that the code it is called from needs no stack frame of its own for it.
#include "core/instruction_cycle.h"
#include "threadedrun/code_runners.h"

namespace ferrox::threaded {

[[gnu::noinline]] uint16_t decodeAndExecute(Cpu& cpu, uint16_t start) {
    cpu.PC = start;
    dec_exec(cpu, decodeInstruction(cpu));
    return cpu.PC;
}

}  // namespace ferrox::threaded
