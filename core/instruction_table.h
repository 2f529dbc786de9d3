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

// The MC6809 data sheet's cycle counts, mode by mode as in Opcodes. The processor itself runs untimed:
// the assembler's listing and the trace tools count with these (core/cycle_counts.h). An indexed count
// is before the postbyte form's additional cycles (indexedCycles, core/addressing.h); a push's or pull's
// before one cycle per byte moved.
struct Cycles {
    uint8_t imm = 0, dir = 0, idx = 0, ext = 0, inh = 0, rel = 0, reg = 0;
    uint8_t longer = 0;  // in place of the mode's count: a long conditional branch taken, RTI with E set
};
constexpr int kCyclesPerStackedByte = 1;

// The data sheet's counts that whole groups of rows share.
constexpr Cycles kByteOperand{.imm = 2, .dir = 4, .idx = 4, .ext = 5};      // 8-bit loads, stores, ALU
constexpr Cycles kWordLoad{.imm = 3, .dir = 5, .idx = 5, .ext = 6};         // LDD/X/U, STD/X/U
constexpr Cycles kWordArithmetic{.imm = 4, .dir = 6, .idx = 6, .ext = 7};   // ADDD, SUBD, CMPX
constexpr Cycles kPrefixedLoad{.imm = 4, .dir = 6, .idx = 6, .ext = 7};     // LDY/S, STY/S
constexpr Cycles kPrefixedCompare{.imm = 5, .dir = 7, .idx = 7, .ext = 8};  // CMPD/Y/U/S
constexpr Cycles kMemoryModify{.dir = 6, .idx = 6, .ext = 7};               // NEG ... CLR on memory
constexpr Cycles kInherent2{.inh = 2};                                      // on A or B, NOP, SEX
constexpr Cycles kShortBranch{.rel = 3};                                    // taken or not
constexpr Cycles kLongBranch{.rel = 5, .longer = 6};
constexpr Cycles kStackList{.reg = 5};  // PSHS/PULS/PSHU/PULU
constexpr Cycles kNotRun{};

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
    Cycles cycles;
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
    {"neg", {.dir = 0x00, .idx = 0x60, .ext = 0x70}, kMemoryModify, modifies(negate)},
    {"com", {.dir = 0x03, .idx = 0x63, .ext = 0x73}, kMemoryModify, modifies(complement)},
    {"lsr", {.dir = 0x04, .idx = 0x64, .ext = 0x74}, kMemoryModify, modifies(shiftRight)},
    {"ror", {.dir = 0x06, .idx = 0x66, .ext = 0x76}, kMemoryModify, modifies(rotateRight)},
    {"asr", {.dir = 0x07, .idx = 0x67, .ext = 0x77}, kMemoryModify, modifies(arithmeticShiftRight)},
    {"asl/lsl", {.dir = 0x08, .idx = 0x68, .ext = 0x78}, kMemoryModify, modifies(shiftLeft)},
    {"rol", {.dir = 0x09, .idx = 0x69, .ext = 0x79}, kMemoryModify, modifies(rotateLeft)},
    {"dec", {.dir = 0x0A, .idx = 0x6A, .ext = 0x7A}, kMemoryModify, modifies(decrement)},
    {"inc", {.dir = 0x0C, .idx = 0x6C, .ext = 0x7C}, kMemoryModify, modifies(increment)},
    {"tst", {.dir = 0x0D, .idx = 0x6D, .ext = 0x7D}, kMemoryModify, reads(test)},
    {"jmp", {.dir = 0x0E, .idx = 0x6E, .ext = 0x7E}, {.dir = 3, .idx = 3, .ext = 4}, jumps()},
    {"clr", {.dir = 0x0F, .idx = 0x6F, .ext = 0x7F}, kMemoryModify, writes(clear)},

    // 0x10-0x1F
    {"nop", {.inh = 0x12}, kInherent2, inherent(noOperation)},
    {"sync", {.inh = 0x13}, kNotRun, inherent(noOperation), false},
    {"lbra", {.rel = 0x16}, {.rel = 5}, longJump()},
    {"lbsr", {.rel = 0x17}, {.rel = 9}, longCall()},
    {"daa", {.inh = 0x19}, kNotRun, inherent(noOperation), false},
    {"orcc", {.imm = 0x1A}, {.imm = 3}, reads(orCC)},
    {"andcc", {.imm = 0x1C}, {.imm = 3}, reads(andCC)},
    {"sex", {.inh = 0x1D}, kInherent2, inherent(signExtend)},
    {"exg", {.reg = 0x1E}, {.reg = 8}, registerPair(exchange, Flow::Exchange)},
    {"tfr", {.reg = 0x1F}, {.reg = 6}, registerPair(transfer, Flow::Transfer)},

    // 0x20-0x2F short branches, 0x1021-0x102F long branches
    {"bra", {.rel = 0x20}, kShortBranch, shortJump()},
    {"brn", {.rel = 0x21}, kShortBranch, shortBranch(never)},
    {"bhi", {.rel = 0x22}, kShortBranch, shortBranch(higher)},
    {"bls", {.rel = 0x23}, kShortBranch, shortBranch(lowerOrSame)},
    {"bcc/bhs", {.rel = 0x24}, kShortBranch, shortBranch(carryClear)},
    {"bcs/blo", {.rel = 0x25}, kShortBranch, shortBranch(carrySet)},
    {"bne", {.rel = 0x26}, kShortBranch, shortBranch(notEqual)},
    {"beq", {.rel = 0x27}, kShortBranch, shortBranch(equal)},
    {"bvc", {.rel = 0x28}, kShortBranch, shortBranch(overflowClear)},
    {"bvs", {.rel = 0x29}, kShortBranch, shortBranch(overflowSet)},
    {"bpl", {.rel = 0x2A}, kShortBranch, shortBranch(plus)},
    {"bmi", {.rel = 0x2B}, kShortBranch, shortBranch(minus)},
    {"bge", {.rel = 0x2C}, kShortBranch, shortBranch(greaterOrEqual)},
    {"blt", {.rel = 0x2D}, kShortBranch, shortBranch(lessThan)},
    {"bgt", {.rel = 0x2E}, kShortBranch, shortBranch(greaterThan)},
    {"ble", {.rel = 0x2F}, kShortBranch, shortBranch(lessOrEqual)},
    {"lbrn", {.rel = 0x1021}, {.rel = 5}, longBranch(never)},
    {"lbhi", {.rel = 0x1022}, kLongBranch, longBranch(higher)},
    {"lbls", {.rel = 0x1023}, kLongBranch, longBranch(lowerOrSame)},
    {"lbcc/lbhs", {.rel = 0x1024}, kLongBranch, longBranch(carryClear)},
    {"lbcs/lblo", {.rel = 0x1025}, kLongBranch, longBranch(carrySet)},
    {"lbne", {.rel = 0x1026}, kLongBranch, longBranch(notEqual)},
    {"lbeq", {.rel = 0x1027}, kLongBranch, longBranch(equal)},
    {"lbvc", {.rel = 0x1028}, kLongBranch, longBranch(overflowClear)},
    {"lbvs", {.rel = 0x1029}, kLongBranch, longBranch(overflowSet)},
    {"lbpl", {.rel = 0x102A}, kLongBranch, longBranch(plus)},
    {"lbmi", {.rel = 0x102B}, kLongBranch, longBranch(minus)},
    {"lbge", {.rel = 0x102C}, kLongBranch, longBranch(greaterOrEqual)},
    {"lblt", {.rel = 0x102D}, kLongBranch, longBranch(lessThan)},
    {"lbgt", {.rel = 0x102E}, kLongBranch, longBranch(greaterThan)},
    {"lble", {.rel = 0x102F}, kLongBranch, longBranch(lessOrEqual)},

    // 0x30-0x3F
    {"leax", {.idx = 0x30}, {.idx = 4}, addresses(loadAddressZ<&Cpu::X>)},
    {"leay", {.idx = 0x31}, {.idx = 4}, addresses(loadAddressZ<&Cpu::Y>)},
    {"leas", {.idx = 0x32}, {.idx = 4}, addresses(loadAddress<&Cpu::S>)},
    {"leau", {.idx = 0x33}, {.idx = 4}, addresses(loadAddress<&Cpu::U>)},
    {"pshs", {.reg = 0x34}, kStackList, pushes<Stack::S>()},
    {"puls", {.reg = 0x35}, kStackList, pulls<Stack::S>()},
    {"pshu", {.reg = 0x36}, kStackList, pushes<Stack::U>()},
    {"pulu", {.reg = 0x37}, kStackList, pulls<Stack::U>()},
    {"rts", {.inh = 0x39}, {.inh = 5}, returns(returnFromSubroutine, Flow::Return)},
    {"abx", {.inh = 0x3A}, {.inh = 3}, inherent(addBToX)},
    {"rti", {.inh = 0x3B}, {.inh = 6, .longer = 15}, returns(returnFromInterrupt, Flow::ReturnFromInterrupt)},
    {"cwai", {.imm = 0x3C}, kNotRun, reads(andCC), false},
    {"mul", {.inh = 0x3D}, {.inh = 11}, inherent(multiply)},
    {"swi", {.inh = 0x3F}, {.inh = 19}, interrupts<0xFFFA, true>()},
    {"swi2", {.inh = 0x103F}, {.inh = 20}, interrupts<0xFFF4, false>()},
    {"swi3", {.inh = 0x113F}, {.inh = 20}, interrupts<0xFFF2, false>()},

    // 0x40-0x5F accumulator forms
    {"nega", {.inh = 0x40}, kInherent2, inherent(onAccumulator<&Cpu::A, negate>)},
    {"coma", {.inh = 0x43}, kInherent2, inherent(onAccumulator<&Cpu::A, complement>)},
    {"lsra", {.inh = 0x44}, kInherent2, inherent(onAccumulator<&Cpu::A, shiftRight>)},
    {"rora", {.inh = 0x46}, kInherent2, inherent(onAccumulator<&Cpu::A, rotateRight>)},
    {"asra", {.inh = 0x47}, kInherent2, inherent(onAccumulator<&Cpu::A, arithmeticShiftRight>)},
    {"asla", {.inh = 0x48}, kInherent2, inherent(onAccumulator<&Cpu::A, shiftLeft>)},
    {"rola", {.inh = 0x49}, kInherent2, inherent(onAccumulator<&Cpu::A, rotateLeft>)},
    {"deca", {.inh = 0x4A}, kInherent2, inherent(onAccumulator<&Cpu::A, decrement>)},
    {"inca", {.inh = 0x4C}, kInherent2, inherent(onAccumulator<&Cpu::A, increment>)},
    {"tsta", {.inh = 0x4D}, kInherent2, inherent(testAccumulator<&Cpu::A>)},
    {"clra", {.inh = 0x4F}, kInherent2, inherent(clearAccumulator<&Cpu::A>)},
    {"negb", {.inh = 0x50}, kInherent2, inherent(onAccumulator<&Cpu::B, negate>)},
    {"comb", {.inh = 0x53}, kInherent2, inherent(onAccumulator<&Cpu::B, complement>)},
    {"lsrb", {.inh = 0x54}, kInherent2, inherent(onAccumulator<&Cpu::B, shiftRight>)},
    {"rorb", {.inh = 0x56}, kInherent2, inherent(onAccumulator<&Cpu::B, rotateRight>)},
    {"asrb", {.inh = 0x57}, kInherent2, inherent(onAccumulator<&Cpu::B, arithmeticShiftRight>)},
    {"aslb", {.inh = 0x58}, kInherent2, inherent(onAccumulator<&Cpu::B, shiftLeft>)},
    {"rolb", {.inh = 0x59}, kInherent2, inherent(onAccumulator<&Cpu::B, rotateLeft>)},
    {"decb", {.inh = 0x5A}, kInherent2, inherent(onAccumulator<&Cpu::B, decrement>)},
    {"incb", {.inh = 0x5C}, kInherent2, inherent(onAccumulator<&Cpu::B, increment>)},
    {"tstb", {.inh = 0x5D}, kInherent2, inherent(testAccumulator<&Cpu::B>)},
    {"clrb", {.inh = 0x5F}, kInherent2, inherent(clearAccumulator<&Cpu::B>)},

    // 0x80-0xBF: A and the X-register group
    {"suba", {.imm = 0x80, .dir = 0x90, .idx = 0xA0, .ext = 0xB0}, kByteOperand, reads(subtract<&Cpu::A>)},
    {"cmpa", {.imm = 0x81, .dir = 0x91, .idx = 0xA1, .ext = 0xB1}, kByteOperand, reads(compare<&Cpu::A>)},
    {"sbca",
     {.imm = 0x82, .dir = 0x92, .idx = 0xA2, .ext = 0xB2},
     kByteOperand,
     reads(subtractWithCarry<&Cpu::A>)},
    {"subd", {.imm = 0x83, .dir = 0x93, .idx = 0xA3, .ext = 0xB3}, kWordArithmetic, reads(subtractD)},
    {"anda", {.imm = 0x84, .dir = 0x94, .idx = 0xA4, .ext = 0xB4}, kByteOperand, reads(andWith<&Cpu::A>)},
    {"bita", {.imm = 0x85, .dir = 0x95, .idx = 0xA5, .ext = 0xB5}, kByteOperand, reads(bitTest<&Cpu::A>)},
    {"lda", {.imm = 0x86, .dir = 0x96, .idx = 0xA6, .ext = 0xB6}, kByteOperand, reads(load8<&Cpu::A>)},
    {"sta", {.dir = 0x97, .idx = 0xA7, .ext = 0xB7}, kByteOperand, writes(store8<&Cpu::A>)},
    {"eora", {.imm = 0x88, .dir = 0x98, .idx = 0xA8, .ext = 0xB8}, kByteOperand, reads(exclusiveOr<&Cpu::A>)},
    {"adca",
     {.imm = 0x89, .dir = 0x99, .idx = 0xA9, .ext = 0xB9},
     kByteOperand,
     reads(addWithCarry<&Cpu::A>)},
    {"ora", {.imm = 0x8A, .dir = 0x9A, .idx = 0xAA, .ext = 0xBA}, kByteOperand, reads(orWith<&Cpu::A>)},
    {"adda", {.imm = 0x8B, .dir = 0x9B, .idx = 0xAB, .ext = 0xBB}, kByteOperand, reads(add<&Cpu::A>)},
    {"cmpx",
     {.imm = 0x8C, .dir = 0x9C, .idx = 0xAC, .ext = 0xBC},
     kWordArithmetic,
     reads(compare16<&Cpu::X>)},
    {"bsr", {.rel = 0x8D}, {.rel = 7}, shortCall()},
    {"jsr", {.dir = 0x9D, .idx = 0xAD, .ext = 0xBD}, {.dir = 7, .idx = 7, .ext = 8}, callsSubroutine()},
    {"ldx", {.imm = 0x8E, .dir = 0x9E, .idx = 0xAE, .ext = 0xBE}, kWordLoad, reads(load16<&Cpu::X>)},
    {"stx", {.dir = 0x9F, .idx = 0xAF, .ext = 0xBF}, kWordLoad, writes(store16<&Cpu::X>)},

    // 0xC0-0xFF: B and the D/U group
    {"subb", {.imm = 0xC0, .dir = 0xD0, .idx = 0xE0, .ext = 0xF0}, kByteOperand, reads(subtract<&Cpu::B>)},
    {"cmpb", {.imm = 0xC1, .dir = 0xD1, .idx = 0xE1, .ext = 0xF1}, kByteOperand, reads(compare<&Cpu::B>)},
    {"sbcb",
     {.imm = 0xC2, .dir = 0xD2, .idx = 0xE2, .ext = 0xF2},
     kByteOperand,
     reads(subtractWithCarry<&Cpu::B>)},
    {"addd", {.imm = 0xC3, .dir = 0xD3, .idx = 0xE3, .ext = 0xF3}, kWordArithmetic, reads(addD)},
    {"andb", {.imm = 0xC4, .dir = 0xD4, .idx = 0xE4, .ext = 0xF4}, kByteOperand, reads(andWith<&Cpu::B>)},
    {"bitb", {.imm = 0xC5, .dir = 0xD5, .idx = 0xE5, .ext = 0xF5}, kByteOperand, reads(bitTest<&Cpu::B>)},
    {"ldb", {.imm = 0xC6, .dir = 0xD6, .idx = 0xE6, .ext = 0xF6}, kByteOperand, reads(load8<&Cpu::B>)},
    {"stb", {.dir = 0xD7, .idx = 0xE7, .ext = 0xF7}, kByteOperand, writes(store8<&Cpu::B>)},
    {"eorb", {.imm = 0xC8, .dir = 0xD8, .idx = 0xE8, .ext = 0xF8}, kByteOperand, reads(exclusiveOr<&Cpu::B>)},
    {"adcb",
     {.imm = 0xC9, .dir = 0xD9, .idx = 0xE9, .ext = 0xF9},
     kByteOperand,
     reads(addWithCarry<&Cpu::B>)},
    {"orb", {.imm = 0xCA, .dir = 0xDA, .idx = 0xEA, .ext = 0xFA}, kByteOperand, reads(orWith<&Cpu::B>)},
    {"addb", {.imm = 0xCB, .dir = 0xDB, .idx = 0xEB, .ext = 0xFB}, kByteOperand, reads(add<&Cpu::B>)},
    {"ldd", {.imm = 0xCC, .dir = 0xDC, .idx = 0xEC, .ext = 0xFC}, kWordLoad, reads(loadD)},
    {"std", {.dir = 0xDD, .idx = 0xED, .ext = 0xFD}, kWordLoad, writes(storeD)},
    {"ldu", {.imm = 0xCE, .dir = 0xDE, .idx = 0xEE, .ext = 0xFE}, kWordLoad, reads(load16<&Cpu::U>)},
    {"stu", {.dir = 0xDF, .idx = 0xEF, .ext = 0xFF}, kWordLoad, writes(store16<&Cpu::U>)},

    // Page 2 (0x10) and page 3 (0x11)
    {"cmpd", {.imm = 0x1083, .dir = 0x1093, .idx = 0x10A3, .ext = 0x10B3}, kPrefixedCompare, reads(compareD)},
    {"cmpy",
     {.imm = 0x108C, .dir = 0x109C, .idx = 0x10AC, .ext = 0x10BC},
     kPrefixedCompare,
     reads(compare16<&Cpu::Y>)},
    {"ldy",
     {.imm = 0x108E, .dir = 0x109E, .idx = 0x10AE, .ext = 0x10BE},
     kPrefixedLoad,
     reads(load16<&Cpu::Y>)},
    {"sty", {.dir = 0x109F, .idx = 0x10AF, .ext = 0x10BF}, kPrefixedLoad, writes(store16<&Cpu::Y>)},
    {"lds",
     {.imm = 0x10CE, .dir = 0x10DE, .idx = 0x10EE, .ext = 0x10FE},
     kPrefixedLoad,
     reads(load16<&Cpu::S>)},
    {"sts", {.dir = 0x10DF, .idx = 0x10EF, .ext = 0x10FF}, kPrefixedLoad, writes(store16<&Cpu::S>)},
    {"cmpu",
     {.imm = 0x1183, .dir = 0x1193, .idx = 0x11A3, .ext = 0x11B3},
     kPrefixedCompare,
     reads(compare16<&Cpu::U>)},
    {"cmps",
     {.imm = 0x118C, .dir = 0x119C, .idx = 0x11AC, .ext = 0x11BC},
     kPrefixedCompare,
     reads(compare16<&Cpu::S>)},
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

// The row's count in a mode; 0 where it has none.
constexpr int cyclesIn(const Instruction& in, AddressMode mode) {
    switch (mode) {
        case AddressMode::Immediate: return in.cycles.imm;
        case AddressMode::Direct: return in.cycles.dir;
        case AddressMode::Extended: return in.cycles.ext;
        case AddressMode::Indexed: return in.cycles.idx;
        case AddressMode::Relative: return in.cycles.rel;
        case AddressMode::Inherent: return in.cycles.inh;
        default: return in.cycles.reg;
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
