#include "core/registers.h"

namespace ferrox {

uint16_t getRegister(const Cpu& cpu, uint8_t code) {
    switch (code) {
        case reg::D: return getD(cpu);
        case reg::X: return cpu.X;
        case reg::Y: return cpu.Y;
        case reg::U: return cpu.U;
        case reg::S: return cpu.S;
        case reg::PC: return cpu.PC;
        case reg::A: return cpu.A;
        case reg::B: return cpu.B;
        case reg::CC: return packCC(cpu);
        case reg::DP: return cpu.DP;
        default: return 0;
    }
}

void setRegister(Cpu& cpu, uint8_t code, uint16_t value) {
    switch (code) {
        case reg::D: setD(cpu, value); break;
        case reg::X: cpu.X = value; break;
        case reg::Y: cpu.Y = value; break;
        case reg::U: cpu.U = value; break;
        case reg::S: cpu.S = value; break;
        case reg::PC: cpu.PC = value; break;
        case reg::A: cpu.A = uint8_t(value); break;
        case reg::B: cpu.B = uint8_t(value); break;
        case reg::CC: unpackCC(cpu, uint8_t(value)); break;
        case reg::DP: cpu.DP = uint8_t(value); break;
        default: break;
    }
}

}  // namespace ferrox
