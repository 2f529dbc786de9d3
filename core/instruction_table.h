// The 6809 instruction set as data: one row per mnemonic with its opcode in each addressing mode and
// what it does with its operand. The decoder, the dispatch, the description texts and the assembler
// all read these rows; no other list of opcodes exists.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/addressing.h"
#include "core/arithmetic16.h"
#include "core/arithmetic8.h"
#include "core/control_flow.h"
#include "core/cpu.h"
#include "core/loads_stores.h"
#include "core/read_modify_write.h"
#include "core/stack_and_transfers.h"

namespace ferrox {

// A code with a page prefix is written 0x10xx or 0x11xx.
constexpr uint16_t kNone = 0xFFFF;

struct Opcodes {
    uint16_t imm = kNone, dir = kNone, idx = kNone, ext = kNone, inh = kNone, rel = kNone, reg = kNone;
};

// How the operand reaches the operation. The function's shape says how wide the operand is.
enum class Kind : uint8_t {
    ReadByte,      // the byte at EA (or the immediate byte) goes in
    ReadWord,      // the word at EA (or the immediate word) goes in
    WriteByte,     // the returned byte is stored at EA
    WriteWord,     // the returned word is stored at EA
    ModifyByte,    // the byte at EA goes in, the returned byte goes back
    Address,       // EA itself goes in (LEA, JMP, JSR)
    Inherent,      // no operand
    ShortBranch,   // one offset byte
    LongBranch,    // two offset bytes
    RegisterPair,  // EXG/TFR postbyte
    RegisterList,  // PSH/PUL postbyte
};

// Where an instruction sends PC: what a reader of a program (the monitor's single step and
// disassembler) must work out without running it. The operations do not read this; the kind and the
// condition say how they run.
enum class Flow : uint8_t {
    FallsThrough,         // on to the next instruction
    Branch,               // by its offset when its condition holds (BRN, whose condition never does, too)
    Jump,                 // BRA, LBRA and JMP: always somewhere else
    Call,                 // BSR, LBSR and JSR: the return address goes on S first
    Return,               // RTS
    ReturnFromInterrupt,  // RTI
    SoftwareInterrupt,    // SWI, SWI2, SWI3: through `vector`
    Pull,                 // PULS, PULU: to the pulled PC when the list names it
    Exchange,             // EXG: with PC when the postbyte names it
    Transfer,             // TFR: to PC when the postbyte names it
};

// The stack a push or pull works on; its register list names the other stack pointer in bit 6.
enum class Stack : uint8_t { None, S, U };

struct Semantics {
    Kind kind = Kind::Inherent;
    void (*readByte)(Cpu&, uint8_t) = nullptr;
    void (*readWord)(Cpu&, uint16_t) = nullptr;
    uint8_t (*writeByte)(Cpu&) = nullptr;
    uint16_t (*writeWord)(Cpu&) = nullptr;
    uint8_t (*modifyByte)(Cpu&, uint8_t) = nullptr;
    void (*address)(Cpu&, uint16_t) = nullptr;
    void (*inherent)(Cpu&) = nullptr;
    bool (*condition)(const Cpu&) = nullptr;
    void (*postbyte)(Cpu&, uint8_t) = nullptr;
    Flow flow = Flow::FallsThrough;
    Stack stack = Stack::None;
    uint16_t vector = 0;  // a software interrupt's vector
};

constexpr Semantics reads(void (*f)(Cpu&, uint8_t)) { return {.kind = Kind::ReadByte, .readByte = f}; }
constexpr Semantics reads(void (*f)(Cpu&, uint16_t)) { return {.kind = Kind::ReadWord, .readWord = f}; }
constexpr Semantics writes(uint8_t (*f)(Cpu&)) { return {.kind = Kind::WriteByte, .writeByte = f}; }
constexpr Semantics writes(uint16_t (*f)(Cpu&)) { return {.kind = Kind::WriteWord, .writeWord = f}; }
constexpr Semantics modifies(uint8_t (*f)(Cpu&, uint8_t)) {
    return {.kind = Kind::ModifyByte, .modifyByte = f};
}
constexpr Semantics addresses(void (*f)(Cpu&, uint16_t)) { return {.kind = Kind::Address, .address = f}; }
constexpr Semantics inherent(void (*f)(Cpu&)) { return {.kind = Kind::Inherent, .inherent = f}; }
constexpr Semantics jumps() { return {.kind = Kind::Address, .address = jump, .flow = Flow::Jump}; }
constexpr Semantics callsSubroutine() {
    return {.kind = Kind::Address, .address = jumpToSubroutine, .flow = Flow::Call};
}
constexpr Semantics returns(void (*f)(Cpu&), Flow flow) {
    return {.kind = Kind::Inherent, .inherent = f, .flow = flow};
}
template <uint16_t Vector, bool Masks>
constexpr Semantics interrupts() {
    return {.kind = Kind::Inherent,
            .inherent = softwareInterrupt<Vector, Masks>,
            .flow = Flow::SoftwareInterrupt,
            .vector = Vector};
}
constexpr Semantics shortBranch(bool (*c)(const Cpu&)) {
    return {.kind = Kind::ShortBranch, .condition = c, .flow = Flow::Branch};
}
constexpr Semantics longBranch(bool (*c)(const Cpu&)) {
    return {.kind = Kind::LongBranch, .condition = c, .flow = Flow::Branch};
}
constexpr Semantics shortJump() {
    return {.kind = Kind::ShortBranch, .condition = always, .flow = Flow::Jump};
}
constexpr Semantics longJump() { return {.kind = Kind::LongBranch, .condition = always, .flow = Flow::Jump}; }
constexpr Semantics shortCall() {
    return {.kind = Kind::ShortBranch, .condition = always, .flow = Flow::Call};
}
constexpr Semantics longCall() { return {.kind = Kind::LongBranch, .condition = always, .flow = Flow::Call}; }
constexpr Semantics registerPair(void (*f)(Cpu&, uint8_t), Flow flow) {
    return {.kind = Kind::RegisterPair, .postbyte = f, .flow = flow};
}
template <Stack On>
constexpr Semantics pushes() {
    constexpr auto f = On == Stack::S ? pushRegisters<&Cpu::S, &Cpu::U> : pushRegisters<&Cpu::U, &Cpu::S>;
    return {.kind = Kind::RegisterList, .postbyte = f, .stack = On};
}
template <Stack On>
constexpr Semantics pulls() {
    constexpr auto f = On == Stack::S ? pullRegisters<&Cpu::S, &Cpu::U> : pullRegisters<&Cpu::U, &Cpu::S>;
    return {.kind = Kind::RegisterList, .postbyte = f, .flow = Flow::Pull, .stack = On};
}

constexpr bool isBranch(Kind k) { return k == Kind::ShortBranch || k == Kind::LongBranch; }

struct Instruction {
    const char* mnemonic;  // as the description texts print it; "asl/lsl" names both spellings
    Opcodes opcodes;
    Semantics semantics;
    // False for the few MC6809 instructions the board's processor does not run (it has no interrupt
    // sources to wait for and no BCD adjust): the assembler encodes them, the decoder treats their codes
    // as it treats any code that names no instruction.
    bool executed = true;
};

// A row the processor runs, in a mode it has.
constexpr bool runs(const Instruction& in, uint16_t opcode) { return in.executed && opcode != kNone; }

// Whether the operation itself reads or moves PC: jumps, calls and returns, the software interrupts, and
// the postbyte operations (EXG/TFR may name PC, PSH/PUL may stack it). Every other operation leaves PC
// to whoever runs it; the branches move a PC they are handed.
constexpr bool readsOrMovesPC(const Semantics& s) {
    return s.kind == Kind::RegisterPair || s.kind == Kind::RegisterList ||
           (!isBranch(s.kind) && s.flow != Flow::FallsThrough);
}

// Order follows the opcode map.
inline constexpr Instruction kInstructions[] = {
    // 0x00-0x0F direct, 0x60-0x6F indexed, 0x70-0x7F extended: read-modify-write on memory, and JMP
    {"neg", {.dir = 0x00, .idx = 0x60, .ext = 0x70}, modifies(negate)},
    {"com", {.dir = 0x03, .idx = 0x63, .ext = 0x73}, modifies(complement)},
    {"lsr", {.dir = 0x04, .idx = 0x64, .ext = 0x74}, modifies(shiftRight)},
    {"ror", {.dir = 0x06, .idx = 0x66, .ext = 0x76}, modifies(rotateRight)},
    {"asr", {.dir = 0x07, .idx = 0x67, .ext = 0x77}, modifies(arithmeticShiftRight)},
    {"asl/lsl", {.dir = 0x08, .idx = 0x68, .ext = 0x78}, modifies(shiftLeft)},
    {"rol", {.dir = 0x09, .idx = 0x69, .ext = 0x79}, modifies(rotateLeft)},
    {"dec", {.dir = 0x0A, .idx = 0x6A, .ext = 0x7A}, modifies(decrement)},
    {"inc", {.dir = 0x0C, .idx = 0x6C, .ext = 0x7C}, modifies(increment)},
    {"tst", {.dir = 0x0D, .idx = 0x6D, .ext = 0x7D}, reads(test)},
    {"jmp", {.dir = 0x0E, .idx = 0x6E, .ext = 0x7E}, jumps()},
    {"clr", {.dir = 0x0F, .idx = 0x6F, .ext = 0x7F}, writes(clear)},

    // 0x10-0x1F
    {"nop", {.inh = 0x12}, inherent(noOperation)},
    {"sync", {.inh = 0x13}, inherent(noOperation), false},
    {"lbra", {.rel = 0x16}, longJump()},
    {"lbsr", {.rel = 0x17}, longCall()},
    {"daa", {.inh = 0x19}, inherent(noOperation), false},
    {"orcc", {.imm = 0x1A}, reads(orCC)},
    {"andcc", {.imm = 0x1C}, reads(andCC)},
    {"sex", {.inh = 0x1D}, inherent(signExtend)},
    {"exg", {.reg = 0x1E}, registerPair(exchange, Flow::Exchange)},
    {"tfr", {.reg = 0x1F}, registerPair(transfer, Flow::Transfer)},

    // 0x20-0x2F short branches, 0x1021-0x102F long branches
    {"bra", {.rel = 0x20}, shortJump()},
    {"brn", {.rel = 0x21}, shortBranch(never)},
    {"bhi", {.rel = 0x22}, shortBranch(higher)},
    {"bls", {.rel = 0x23}, shortBranch(lowerOrSame)},
    {"bcc/bhs", {.rel = 0x24}, shortBranch(carryClear)},
    {"bcs/blo", {.rel = 0x25}, shortBranch(carrySet)},
    {"bne", {.rel = 0x26}, shortBranch(notEqual)},
    {"beq", {.rel = 0x27}, shortBranch(equal)},
    {"bvc", {.rel = 0x28}, shortBranch(overflowClear)},
    {"bvs", {.rel = 0x29}, shortBranch(overflowSet)},
    {"bpl", {.rel = 0x2A}, shortBranch(plus)},
    {"bmi", {.rel = 0x2B}, shortBranch(minus)},
    {"bge", {.rel = 0x2C}, shortBranch(greaterOrEqual)},
    {"blt", {.rel = 0x2D}, shortBranch(lessThan)},
    {"bgt", {.rel = 0x2E}, shortBranch(greaterThan)},
    {"ble", {.rel = 0x2F}, shortBranch(lessOrEqual)},
    {"lbrn", {.rel = 0x1021}, longBranch(never)},
    {"lbhi", {.rel = 0x1022}, longBranch(higher)},
    {"lbls", {.rel = 0x1023}, longBranch(lowerOrSame)},
    {"lbcc/lbhs", {.rel = 0x1024}, longBranch(carryClear)},
    {"lbcs/lblo", {.rel = 0x1025}, longBranch(carrySet)},
    {"lbne", {.rel = 0x1026}, longBranch(notEqual)},
    {"lbeq", {.rel = 0x1027}, longBranch(equal)},
    {"lbvc", {.rel = 0x1028}, longBranch(overflowClear)},
    {"lbvs", {.rel = 0x1029}, longBranch(overflowSet)},
    {"lbpl", {.rel = 0x102A}, longBranch(plus)},
    {"lbmi", {.rel = 0x102B}, longBranch(minus)},
    {"lbge", {.rel = 0x102C}, longBranch(greaterOrEqual)},
    {"lblt", {.rel = 0x102D}, longBranch(lessThan)},
    {"lbgt", {.rel = 0x102E}, longBranch(greaterThan)},
    {"lble", {.rel = 0x102F}, longBranch(lessOrEqual)},

    // 0x30-0x3F
    {"leax", {.idx = 0x30}, addresses(loadAddressZ<&Cpu::X>)},
    {"leay", {.idx = 0x31}, addresses(loadAddressZ<&Cpu::Y>)},
    {"leas", {.idx = 0x32}, addresses(loadAddress<&Cpu::S>)},
    {"leau", {.idx = 0x33}, addresses(loadAddress<&Cpu::U>)},
    {"pshs", {.reg = 0x34}, pushes<Stack::S>()},
    {"puls", {.reg = 0x35}, pulls<Stack::S>()},
    {"pshu", {.reg = 0x36}, pushes<Stack::U>()},
    {"pulu", {.reg = 0x37}, pulls<Stack::U>()},
    {"rts", {.inh = 0x39}, returns(returnFromSubroutine, Flow::Return)},
    {"abx", {.inh = 0x3A}, inherent(addBToX)},
    {"rti", {.inh = 0x3B}, returns(returnFromInterrupt, Flow::ReturnFromInterrupt)},
    {"cwai", {.imm = 0x3C}, reads(andCC), false},
    {"mul", {.inh = 0x3D}, inherent(multiply)},
    {"swi", {.inh = 0x3F}, interrupts<0xFFFA, true>()},
    {"swi2", {.inh = 0x103F}, interrupts<0xFFF4, false>()},
    {"swi3", {.inh = 0x113F}, interrupts<0xFFF2, false>()},

    // 0x40-0x5F accumulator forms
    {"nega", {.inh = 0x40}, inherent(onAccumulator<&Cpu::A, negate>)},
    {"coma", {.inh = 0x43}, inherent(onAccumulator<&Cpu::A, complement>)},
    {"lsra", {.inh = 0x44}, inherent(onAccumulator<&Cpu::A, shiftRight>)},
    {"rora", {.inh = 0x46}, inherent(onAccumulator<&Cpu::A, rotateRight>)},
    {"asra", {.inh = 0x47}, inherent(onAccumulator<&Cpu::A, arithmeticShiftRight>)},
    {"asla", {.inh = 0x48}, inherent(onAccumulator<&Cpu::A, shiftLeft>)},
    {"rola", {.inh = 0x49}, inherent(onAccumulator<&Cpu::A, rotateLeft>)},
    {"deca", {.inh = 0x4A}, inherent(onAccumulator<&Cpu::A, decrement>)},
    {"inca", {.inh = 0x4C}, inherent(onAccumulator<&Cpu::A, increment>)},
    {"tsta", {.inh = 0x4D}, inherent(testAccumulator<&Cpu::A>)},
    {"clra", {.inh = 0x4F}, inherent(clearAccumulator<&Cpu::A>)},
    {"negb", {.inh = 0x50}, inherent(onAccumulator<&Cpu::B, negate>)},
    {"comb", {.inh = 0x53}, inherent(onAccumulator<&Cpu::B, complement>)},
    {"lsrb", {.inh = 0x54}, inherent(onAccumulator<&Cpu::B, shiftRight>)},
    {"rorb", {.inh = 0x56}, inherent(onAccumulator<&Cpu::B, rotateRight>)},
    {"asrb", {.inh = 0x57}, inherent(onAccumulator<&Cpu::B, arithmeticShiftRight>)},
    {"aslb", {.inh = 0x58}, inherent(onAccumulator<&Cpu::B, shiftLeft>)},
    {"rolb", {.inh = 0x59}, inherent(onAccumulator<&Cpu::B, rotateLeft>)},
    {"decb", {.inh = 0x5A}, inherent(onAccumulator<&Cpu::B, decrement>)},
    {"incb", {.inh = 0x5C}, inherent(onAccumulator<&Cpu::B, increment>)},
    {"tstb", {.inh = 0x5D}, inherent(testAccumulator<&Cpu::B>)},
    {"clrb", {.inh = 0x5F}, inherent(clearAccumulator<&Cpu::B>)},

    // 0x80-0xBF: A and the X-register group
    {"suba", {.imm = 0x80, .dir = 0x90, .idx = 0xA0, .ext = 0xB0}, reads(subtract<&Cpu::A>)},
    {"cmpa", {.imm = 0x81, .dir = 0x91, .idx = 0xA1, .ext = 0xB1}, reads(compare<&Cpu::A>)},
    {"sbca", {.imm = 0x82, .dir = 0x92, .idx = 0xA2, .ext = 0xB2}, reads(subtractWithCarry<&Cpu::A>)},
    {"subd", {.imm = 0x83, .dir = 0x93, .idx = 0xA3, .ext = 0xB3}, reads(subtractD)},
    {"anda", {.imm = 0x84, .dir = 0x94, .idx = 0xA4, .ext = 0xB4}, reads(andWith<&Cpu::A>)},
    {"bita", {.imm = 0x85, .dir = 0x95, .idx = 0xA5, .ext = 0xB5}, reads(bitTest<&Cpu::A>)},
    {"lda", {.imm = 0x86, .dir = 0x96, .idx = 0xA6, .ext = 0xB6}, reads(load8<&Cpu::A>)},
    {"sta", {.dir = 0x97, .idx = 0xA7, .ext = 0xB7}, writes(store8<&Cpu::A>)},
    {"eora", {.imm = 0x88, .dir = 0x98, .idx = 0xA8, .ext = 0xB8}, reads(exclusiveOr<&Cpu::A>)},
    {"adca", {.imm = 0x89, .dir = 0x99, .idx = 0xA9, .ext = 0xB9}, reads(addWithCarry<&Cpu::A>)},
    {"ora", {.imm = 0x8A, .dir = 0x9A, .idx = 0xAA, .ext = 0xBA}, reads(orWith<&Cpu::A>)},
    {"adda", {.imm = 0x8B, .dir = 0x9B, .idx = 0xAB, .ext = 0xBB}, reads(add<&Cpu::A>)},
    {"cmpx", {.imm = 0x8C, .dir = 0x9C, .idx = 0xAC, .ext = 0xBC}, reads(compare16<&Cpu::X>)},
    {"bsr", {.rel = 0x8D}, shortCall()},
    {"jsr", {.dir = 0x9D, .idx = 0xAD, .ext = 0xBD}, callsSubroutine()},
    {"ldx", {.imm = 0x8E, .dir = 0x9E, .idx = 0xAE, .ext = 0xBE}, reads(load16<&Cpu::X>)},
    {"stx", {.dir = 0x9F, .idx = 0xAF, .ext = 0xBF}, writes(store16<&Cpu::X>)},

    // 0xC0-0xFF: B and the D/U group
    {"subb", {.imm = 0xC0, .dir = 0xD0, .idx = 0xE0, .ext = 0xF0}, reads(subtract<&Cpu::B>)},
    {"cmpb", {.imm = 0xC1, .dir = 0xD1, .idx = 0xE1, .ext = 0xF1}, reads(compare<&Cpu::B>)},
    {"sbcb", {.imm = 0xC2, .dir = 0xD2, .idx = 0xE2, .ext = 0xF2}, reads(subtractWithCarry<&Cpu::B>)},
    {"addd", {.imm = 0xC3, .dir = 0xD3, .idx = 0xE3, .ext = 0xF3}, reads(addD)},
    {"andb", {.imm = 0xC4, .dir = 0xD4, .idx = 0xE4, .ext = 0xF4}, reads(andWith<&Cpu::B>)},
    {"bitb", {.imm = 0xC5, .dir = 0xD5, .idx = 0xE5, .ext = 0xF5}, reads(bitTest<&Cpu::B>)},
    {"ldb", {.imm = 0xC6, .dir = 0xD6, .idx = 0xE6, .ext = 0xF6}, reads(load8<&Cpu::B>)},
    {"stb", {.dir = 0xD7, .idx = 0xE7, .ext = 0xF7}, writes(store8<&Cpu::B>)},
    {"eorb", {.imm = 0xC8, .dir = 0xD8, .idx = 0xE8, .ext = 0xF8}, reads(exclusiveOr<&Cpu::B>)},
    {"adcb", {.imm = 0xC9, .dir = 0xD9, .idx = 0xE9, .ext = 0xF9}, reads(addWithCarry<&Cpu::B>)},
    {"orb", {.imm = 0xCA, .dir = 0xDA, .idx = 0xEA, .ext = 0xFA}, reads(orWith<&Cpu::B>)},
    {"addb", {.imm = 0xCB, .dir = 0xDB, .idx = 0xEB, .ext = 0xFB}, reads(add<&Cpu::B>)},
    {"ldd", {.imm = 0xCC, .dir = 0xDC, .idx = 0xEC, .ext = 0xFC}, reads(loadD)},
    {"std", {.dir = 0xDD, .idx = 0xED, .ext = 0xFD}, writes(storeD)},
    {"ldu", {.imm = 0xCE, .dir = 0xDE, .idx = 0xEE, .ext = 0xFE}, reads(load16<&Cpu::U>)},
    {"stu", {.dir = 0xDF, .idx = 0xEF, .ext = 0xFF}, writes(store16<&Cpu::U>)},

    // Page 2 (0x10) and page 3 (0x11)
    {"cmpd", {.imm = 0x1083, .dir = 0x1093, .idx = 0x10A3, .ext = 0x10B3}, reads(compareD)},
    {"cmpy", {.imm = 0x108C, .dir = 0x109C, .idx = 0x10AC, .ext = 0x10BC}, reads(compare16<&Cpu::Y>)},
    {"ldy", {.imm = 0x108E, .dir = 0x109E, .idx = 0x10AE, .ext = 0x10BE}, reads(load16<&Cpu::Y>)},
    {"sty", {.dir = 0x109F, .idx = 0x10AF, .ext = 0x10BF}, writes(store16<&Cpu::Y>)},
    {"lds", {.imm = 0x10CE, .dir = 0x10DE, .idx = 0x10EE, .ext = 0x10FE}, reads(load16<&Cpu::S>)},
    {"sts", {.dir = 0x10DF, .idx = 0x10EF, .ext = 0x10FF}, writes(store16<&Cpu::S>)},
    {"cmpu", {.imm = 0x1183, .dir = 0x1193, .idx = 0x11A3, .ext = 0x11B3}, reads(compare16<&Cpu::U>)},
    {"cmps", {.imm = 0x118C, .dir = 0x119C, .idx = 0x11AC, .ext = 0x11BC}, reads(compare16<&Cpu::S>)},
};
constexpr std::size_t kInstructionCount = std::size(kInstructions);

// Operand bytes that follow the code in a mode, or -1 when they depend on the indexed postbyte.
constexpr int operandSize(const Instruction& in, AddressMode mode) {
    switch (mode) {
        case AddressMode::Immediate: return in.semantics.kind == Kind::ReadWord ? 2 : 1;
        case AddressMode::Direct: return 1;
        case AddressMode::Extended: return 2;
        case AddressMode::Indexed: return -1;
        case AddressMode::Relative: return in.semantics.kind == Kind::LongBranch ? 2 : 1;
        default: return 0;
    }
}

constexpr uint16_t opcodeIn(const Instruction& in, AddressMode mode) {
    switch (mode) {
        case AddressMode::Immediate: return in.opcodes.imm;
        case AddressMode::Direct: return in.opcodes.dir;
        case AddressMode::Extended: return in.opcodes.ext;
        case AddressMode::Indexed: return in.opcodes.idx;
        case AddressMode::Relative: return in.opcodes.rel;
        case AddressMode::Inherent: return in.opcodes.inh;
        default: return in.opcodes.reg;
    }
}

constexpr AddressMode kAddressModes[] = {AddressMode::Immediate, AddressMode::Direct,   AddressMode::Indexed,
                                         AddressMode::Extended,  AddressMode::Inherent, AddressMode::Relative,
                                         AddressMode::Register};

}  // namespace ferrox
