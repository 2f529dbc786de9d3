// Register pushes and pulls on both stacks, the software interrupts and RTI, ANDCC/ORCC, NOP, and the
// register exchange and transfer: the instructions in which the flags travel as one CC byte.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "core/registers.h"
#include "tests/core/cpu_fixture.h"

namespace ferrox {
namespace {

// Formats with at least two hex digits after 0x, so 5 gives "0x05" and 0x8000 gives "0x8000"; in
// this file it only labels SCOPED_TRACE messages.
std::string hex(unsigned v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02x", v);
    return text;
}

// Everything an instruction of this group can change, CC packed.
struct Regs {
    // Every field defaults to zero, so a designated initializer such as {.s = 0x3000} in the
    // tables below means every other register and all eight flags are zero.
    uint8_t a = 0, b = 0, dp = 0;
    uint16_t x = 0, y = 0, u = 0, s = 0, pc = 0;
    // CC is held packed, E at bit 7 down to C at bit 0 as kFlagBits lays out, so one field
    // compares all eight flags.
    uint8_t cc = 0;
    // The defaulted comparison checks every field, so one EXPECT_EQ on two Regs covers all
    // registers and the flags at once.
    bool operator==(const Regs&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Regs& r) {
    char text[96];
    std::snprintf(text, sizeof text, "A=%02x B=%02x DP=%02x X=%04x Y=%04x U=%04x S=%04x PC=%04x CC=%02x", r.a,
                  r.b, r.dp, r.x, r.y, r.u, r.s, r.pc, r.cc);
    return os << text;
}

struct StackTransferTest : testing::CpuFixture {
    // The initializers follow the field order a, b, dp, x, y, u, s, pc, cc, so reordering the
    // struct would silently swap registers here.
    Regs regs() const { return {cpu.A, cpu.B, cpu.DP, cpu.X, cpu.Y, cpu.U, cpu.S, cpu.PC, cc()}; }
    void setRegs(const Regs& r) {
        cpu.A = r.a, cpu.B = r.b, cpu.DP = r.dp;
        cpu.X = r.x, cpu.Y = r.y, cpu.U = r.u, cpu.S = r.s, cpu.PC = r.pc;
        unpackCC(cpu, r.cc);
    }
    // Sets the registers, with PC at the code, and places the code there.
    void start(uint16_t at, const std::vector<uint8_t>& code, Regs r) {
        // The table's pc field is overwritten, so a starting Regs never needs one; PC begins at
        // the code.
        r.pc = at;
        setRegs(r);
        place(at, code);
    }
    void place(uint16_t at, const std::vector<uint8_t>& bytes) {
        // Because at is uint16_t, at++ wraps from 0xFFFF to 0x0000, so bytes placed at 0xFFFF
        // continue at the bottom of memory, as the stack cases through 0x0000 need; bytesAt reads
        // with the same wrap.
        for (uint8_t b : bytes) memory.bytes[at++] = b;
    }
    std::vector<uint8_t> bytesAt(uint16_t at, std::size_t n) const {
        std::vector<uint8_t> out;
        for (std::size_t i = 0; i < n; ++i) out.push_back(memory.bytes[at++]);
        return out;
    }
};

// The two stacks. Bit 6 of a register list names the other stack pointer.
struct StackOps {
    const char* name;
    uint8_t push, pull;
    // Pointers to members of Regs, so one test body reads or sets S or U as the stack in use and
    // the other as the one bit 6 of the list names.
    uint16_t Regs::*sp;
    uint16_t Regs::*other;
    const char* pushText;
    const char* pullText;
};
const StackOps kStacks[] = {
    {"S", 0x34, 0x35, &Regs::s, &Regs::u, "pshs Rs (Register)", "puls Rs (Register)"},
    {"U", 0x36, 0x37, &Regs::u, &Regs::s, "pshu Rs (Register)", "pulu Rs (Register)"},
};

// Bytes each list bit puts on the stack, bit 0 (CC) to bit 7 (PC).
constexpr int kListBitBytes[8] = {1, 1, 1, 1, 2, 2, 2, 2};

TEST_F(StackTransferTest, PullUndoesPushForEveryListOnBothStacks) {
    for (const StackOps& st : kStacks) {
        // From 0x0005 a full list of 12 bytes leaves the pointer at uint16_t(0x0005 - 12) =
        // 0xFFF9, so the push and the pull both cross the wrap.
        for (uint16_t base : {0x8000, 0x0005}) {  // the second runs the stack down through 0x0000
            for (int list = 0; list < 256; ++list) {
                SCOPED_TRACE(std::string("stack ") + st.name + " list " + hex(list) + " from " + hex(base));
                Regs before{.a = 0x11, .b = 0x22, .dp = 0x33, .x = 0x4455, .y = 0x6677, .cc = 0xA5};
                before.*st.sp = base;
                before.*st.other = 0x8899;
                start(0x1000, {st.push, uint8_t(list), st.pull, uint8_t(list)}, before);
                // Expected frame size from the list, e.g. list 0x86 (B, A, PC) gives 1 + 1 + 2 = 4
                // bytes.
                int size = 0;
                for (int bit = 0; bit < 8; ++bit)
                    if (list >> bit & 1) size += kListBitBytes[bit];

                step();
                Regs pushed = before;
                pushed.pc = 0x1002;
                pushed.*st.sp = uint16_t(base - size);
                // ASSERT_EQ returns from the whole test body, so a wrong push stops all remaining
                // lists and both stacks rather than letting the pull check run on a bad frame.
                ASSERT_EQ(regs(), pushed) << "only the stack pointer and PC move on a push";
                EXPECT_EQ(description(), st.pushText);

                // Scramble every register but the stack pointer; the pull must restore exactly the listed
                // ones.
                Regs scrambled{
                    .a = 0xEE, .b = 0xDD, .dp = 0xCC, .x = 0xBBAA, .y = 0x9988, .pc = 0x1002, .cc = 0x5A};
                // The stack pointer keeps its pushed value so the pull reads exactly the frame the
                // push wrote.
                scrambled.*st.sp = pushed.*st.sp;
                // A value other than 0x8899, so a pull that fails to restore the other stack
                // pointer from bit 6 shows.
                scrambled.*st.other = 0x7766;
                setRegs(scrambled);
                step();
                Regs pulled = scrambled;
                // The pull is also two bytes; without bit 7 PC ends at 0x1004.
                pulled.pc = 0x1004;
                if (list & 0x01) pulled.cc = pushed.cc;
                if (list & 0x02) pulled.a = pushed.a;
                if (list & 0x04) pulled.b = pushed.b;
                if (list & 0x08) pulled.dp = pushed.dp;
                if (list & 0x10) pulled.x = pushed.x;
                if (list & 0x20) pulled.y = pushed.y;
                if (list & 0x40) pulled.*st.other = pushed.*st.other;
                if (list & 0x80) pulled.pc = pushed.pc;  // the address after the push
                // Every pull must bring the pointer back to base, which for base 0x0005 with a
                // large list also checks the upward wrap from below 0x0000.
                pulled.*st.sp = base;
                EXPECT_EQ(regs(), pulled);
                EXPECT_EQ(description(), st.pullText);
            }
        }
    }
}

// What a push leaves on the stack, lowest address first. The registers hold CC=0xaa A=0xa1 B=0xb2
// DP=0xd3 X=0x1234 Y=0x5678, the other stack pointer 0x9abc, and the push sits at 0x2000.
struct PushCase {
    const char* name;
    int stack;  // index into kStacks
    uint16_t sp;
    uint8_t list;
    // The pointer after the push, sp minus the frame size, e.g. 0x1000 - 12 = 0x0FF4 for the full
    // list.
    uint16_t spAfter;
    // Expected contents from spAfter upward; a stacked PC is 0x20 0x02, the address after the
    // two-byte push at 0x2000.
    std::vector<uint8_t> bytes;
};
// In the full frame the order from the lowest address is CC, A, B, DP, X, Y, the other stack
// pointer, PC, each 16-bit value high byte first. The wrap rows: S at 0x0001 minus 2 gives 0xFFFF,
// and U at 0x0004 minus 12 gives 0xFFF8, with bytesAt reading across 0x0000.
const PushCase kPushes[] = {
    {"pshs everything: the full frame",
     0,
     0x1000,
     0xFF,
     0x0FF4,
     {0xAA, 0xA1, 0xB2, 0xD3, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x20, 0x02}},
    {"pshu everything: S where PSHS puts U",
     1,
     0x1000,
     0xFF,
     0x0FF4,
     {0xAA, 0xA1, 0xB2, 0xD3, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x20, 0x02}},
    {"pshs nothing", 0, 0x1000, 0x00, 0x1000, {}},
    {"pshs b,a: A at the lower address", 0, 0x1000, 0x06, 0x0FFE, {0xA1, 0xB2}},
    {"pshs u", 0, 0x1000, 0x40, 0x0FFE, {0x9A, 0xBC}},
    {"pshu s", 1, 0x1000, 0x40, 0x0FFE, {0x9A, 0xBC}},
    {"pshs cc with the flags 0xaa", 0, 0x1000, 0x01, 0x0FFF, {0xAA}},
    {"pshs pc,cc", 0, 0x1000, 0x81, 0x0FFD, {0xAA, 0x20, 0x02}},
    {"pshu x,dp", 1, 0x1000, 0x18, 0x0FFD, {0xD3, 0x12, 0x34}},
    {"pshs pc with S at 0x0001: low byte at 0x0000, high at 0xffff", 0, 0x0001, 0x80, 0xFFFF, {0x20, 0x02}},
    {"pshu everything through 0x0000",
     1,
     0x0004,
     0xFF,
     0xFFF8,
     {0xAA, 0xA1, 0xB2, 0xD3, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x20, 0x02}},
};

TEST_F(StackTransferTest, PushLaysOutTheListedRegisters) {
    for (const PushCase& c : kPushes) {
        SCOPED_TRACE(c.name);
        const StackOps& st = kStacks[c.stack];
        Regs before{.a = 0xA1, .b = 0xB2, .dp = 0xD3, .x = 0x1234, .y = 0x5678, .cc = 0xAA};
        before.*st.sp = c.sp;
        before.*st.other = 0x9ABC;
        start(0x2000, {st.push, c.list}, before);
        step();
        EXPECT_EQ(regs().*st.sp, c.spAfter);
        // Compares only the frame from spAfter upward; an empty list compares an empty vector.
        EXPECT_EQ(bytesAt(c.spAfter, c.bytes.size()), c.bytes);
    }
}

// What a pull takes from the stack. Every register starts at zero but CC, which starts at ccBefore;
// the pull sits at 0x2000 and the bytes at the stack pointer.
struct PullCase {
    const char* name;
    uint8_t op;
    uint16_t sp;
    uint8_t list;
    std::vector<uint8_t> bytes;
    // Where CC is pulled it starts as the complement of the pulled byte, e.g. 0xF0 before pulling
    // 0x0F; where it is not, the expected result keeps it.
    uint8_t ccBefore;
    // The whole expected state, PC included: 0x2002 unless PC is pulled.
    Regs after;
};
// In the wrap row S at 0xFFFF reads 0x45 there and 0x67 at 0x0000, ending at uint16_t(0xFFFF + 2)
// = 0x0001. In "pulu s" bit 6 on the U stack loads S while U still advances to 0x3002.
const PullCase kPulls[] = {
    {"puls cc of 0xff sets all eight flags",
     0x35,
     0x3000,
     0x01,
     {0xFF},
     0x00,
     {.s = 0x3001, .pc = 0x2002, .cc = 0xFF}},
    {"puls cc of 0x00 clears all eight flags", 0x35, 0x3000, 0x01, {0x00}, 0xFF, {.s = 0x3001, .pc = 0x2002}},
    {"puls nothing", 0x35, 0x3000, 0x00, {0x12}, 0xA5, {.s = 0x3000, .pc = 0x2002, .cc = 0xA5}},
    {"puls u", 0x35, 0x3000, 0x40, {0x12, 0x34}, 0x00, {.u = 0x1234, .s = 0x3002, .pc = 0x2002}},
    {"pulu s", 0x37, 0x3000, 0x40, {0x12, 0x34}, 0x00, {.u = 0x3002, .s = 0x1234, .pc = 0x2002}},
    {"pulu a,b: A from the lower address",
     0x37,
     0x3000,
     0x06,
     {0x11, 0x22},
     0x00,
     {.a = 0x11, .b = 0x22, .u = 0x3002, .pc = 0x2002}},
    {"pulu dp,x,y in that order",
     0x37,
     0x3000,
     0x38,
     {0xD3, 0x12, 0x34, 0x56, 0x78},
     0x00,
     {.dp = 0xD3, .x = 0x1234, .y = 0x5678, .u = 0x3005, .pc = 0x2002}},
    {"puls pc is a return", 0x35, 0x3000, 0x80, {0x45, 0x67}, 0x00, {.s = 0x3002, .pc = 0x4567}},
    {"puls pc from 0xffff wraps", 0x35, 0xFFFF, 0x80, {0x45, 0x67}, 0x00, {.s = 0x0001, .pc = 0x4567}},
    {"puls cc,pc: flags first, PC last",
     0x35,
     0x3000,
     0x81,
     {0x0F, 0x45, 0x67},
     0xF0,
     {.s = 0x3003, .pc = 0x4567, .cc = 0x0F}},
};

TEST_F(StackTransferTest, PullFillsTheListedRegisters) {
    for (const PullCase& c : kPulls) {
        SCOPED_TRACE(c.name);
        Regs before{.cc = c.ccBefore};
        (c.op == 0x35 ? before.s : before.u) = c.sp;
        start(0x2000, {c.op, c.list}, before);
        place(c.sp, c.bytes);
        step();
        EXPECT_EQ(regs(), c.after);
    }
}

// One row per flag, with its CC bit. Each is packed into and unpacked from its own bit alone.
struct FlagBit {
    const char* name;
    // Pointer to the flag's byte in Cpu, which holds 1 or 0; mask is the bit that flag takes in
    // the packed CC byte.
    uint8_t Cpu::*flag;
    uint8_t mask;
};
constexpr FlagBit kFlagBits[] = {{"E", &Cpu::E, 0x80}, {"F", &Cpu::F, 0x40}, {"H", &Cpu::H, 0x20},
                                 {"I", &Cpu::I, 0x10}, {"N", &Cpu::N, 0x08}, {"Z", &Cpu::Z, 0x04},
                                 {"V", &Cpu::V, 0x02}, {"C", &Cpu::C, 0x01}};

TEST_F(StackTransferTest, EachFlagTravelsInItsOwnCcBit) {
    for (const FlagBit& f : kFlagBits) {
        SCOPED_TRACE(f.name);
        auto onlyThisFlagIsSet = [&] {
            for (const FlagBit& g : kFlagBits) EXPECT_EQ(cpu.*g.flag, g.mask == f.mask ? 1 : 0) << g.name;
        };

        start(0x1000, {0x34, 0x01}, {.s = 0x3000});  // PSHS CC
        // Set after start, because start unpacks CC from Regs and would clear it again.
        cpu.*f.flag = 1;
        step();
        // S was 0x3000, so the single CC byte lands at 0x2FFF.
        EXPECT_EQ(memory.bytes[0x2FFF], f.mask) << "pshs cc";

        // Pulls back the byte just pushed at 0x2FFF with all eight flags first set, so any flag
        // the unpack fails to clear shows.
        start(0x1000, {0x35, 0x01}, {.s = 0x2FFF, .cc = 0xFF});  // PULS CC
        step();
        onlyThisFlagIsSet();

        // Postbyte 0xA9 names CC (code 0xA) as source and B (code 0x9) as destination.
        start(0x1000, {0x1F, 0xA9}, {});  // TFR CC,B
        cpu.*f.flag = 1;
        step();
        EXPECT_EQ(cpu.B, f.mask) << "tfr cc,b";

        // Postbyte 0x9A is the reverse, B into CC, again starting from all flags set.
        start(0x1000, {0x1F, 0x9A}, {.b = f.mask, .cc = 0xFF});  // TFR B,CC
        step();
        onlyThisFlagIsSet();
    }
}

// SWI, SWI2 and SWI3 stack the full frame with E already set, then fetch their vectors; only SWI then
// masks the interrupts. Each vector holds its own target here.
struct SwiCase {
    const char* name;
    std::vector<uint8_t> code;
    // The address the vector holds, so landing there proves the right vector was read.
    uint16_t target;
    // Whether F and I (0x50) end up set after the frame is stacked.
    bool masks;
};
// SWI reads 0xFFFA, SWI2 0xFFF4 and SWI3 0xFFF2, matching the pokes below; the latter two have a
// prefix byte, so their return address is 0x2002 rather than 0x2001.
const SwiCase kSwis[] = {
    {"swi", {0x3F}, 0x7A0A, true},
    {"swi2", {0x10, 0x3F}, 0x7A04, false},
    {"swi3", {0x11, 0x3F}, 0x7A02, false},
};

TEST_F(StackTransferTest, SoftwareInterruptStacksEverythingAndRtiBringsItBack) {
    for (const SwiCase& c : kSwis) {
        for (uint8_t flags : {0x00, 0x2F, 0x50, 0xD0, 0xFF}) {
            SCOPED_TRACE(std::string(c.name) + " with CC " + hex(flags));
            poke(0xFFF2, {0x7A, 0x02});
            poke(0xFFF4, {0x7A, 0x04});
            poke(0xFFFA, {0x7A, 0x0A});
            const Regs before{.a = 0xA1,
                              .b = 0xB2,
                              .dp = 0xD3,
                              .x = 0x1234,
                              .y = 0x5678,
                              .u = 0x9ABC,
                              .s = 0x0C00,
                              .cc = flags};
            start(0x2000, c.code, before);
            // A stale EA; neither SWI nor RTI may change it.
            cpu.EA = 0xBEEF;
            const uint16_t back = uint16_t(0x2000 + c.code.size());
            step();

            Regs entered = before;
            // The stack drops by the full 12-byte frame: 0x0C00 - 12 = 0x0BF4.
            entered.s = 0x0BF4;
            entered.pc = c.target;
            // For example flags 0x2F under SWI give 0x2F | 0x80 | 0x50 = 0xFF, and under SWI2
            // 0xAF.
            entered.cc = uint8_t(flags | 0x80 | (c.masks ? 0x50 : 0x00));
            EXPECT_EQ(regs(), entered);
            // The stacked CC has E but not the SWI mask, so the mask comes after stacking; the
            // last two bytes are the return address, high byte 0x20.
            EXPECT_EQ(bytesAt(0x0BF4, 12),
                      (std::vector<uint8_t>{uint8_t(flags | 0x80), 0xA1, 0xB2, 0xD3, 0x12, 0x34, 0x56, 0x78,
                                            0x9A, 0xBC, 0x20, uint8_t(back)}));
            EXPECT_EQ(description(), c.name + std::string("  (Inherent)"));
            EXPECT_EQ(cpu.EA, 0xBEEF);

            // RTI placed at the vector target so the next step returns; the stacked E makes it
            // pull all 12 bytes.
            memory.bytes[c.target] = 0x3B;  // RTI
            step();
            Regs returned = before;
            returned.pc = back;
            returned.cc = uint8_t(flags | 0x80);
            EXPECT_EQ(regs(), returned);
            EXPECT_EQ(description(), "rti  (Inherent)");
            EXPECT_EQ(cpu.EA, 0xBEEF);
        }
    }
}

// RTI pulls the whole frame or only CC and PC, as the E bit of the pulled CC says, whatever E is now.
// The stack holds CC, then A1 B2 D3 1234 5678 9ABC DEF0; every register but S starts at zero.
struct RtiCase {
    const char* name;
    // E in CC before RTI; the expected results show it has no say.
    uint8_t eNow;
    uint16_t s;
    // The first stacked byte; its bit 7 chooses three bytes (CC, PC) or twelve.
    uint8_t stackedCC;
    Regs after;
};
// With three bytes PC takes the two bytes after CC, 0xA1B2; with twelve it takes the last two,
// 0xDEF0. The wrap rows end at uint16_t(0xFFFE + 3) = 0x0001 and uint16_t(0xFFF8 + 12) = 0x0004.
const RtiCase kRtis[] = {
    {"E now 1, stacked 0: three bytes", 1, 0x0C00, 0x00, {.s = 0x0C03, .pc = 0xA1B2}},
    {"E now 0, stacked 1: twelve bytes",
     0,
     0x0C00,
     0x80,
     {.a = 0xA1,
      .b = 0xB2,
      .dp = 0xD3,
      .x = 0x1234,
      .y = 0x5678,
      .u = 0x9ABC,
      .s = 0x0C0C,
      .pc = 0xDEF0,
      .cc = 0x80}},
    {"stacked 0x7f: three bytes, seven flags", 1, 0x0C00, 0x7F, {.s = 0x0C03, .pc = 0xA1B2, .cc = 0x7F}},
    {"stacked 0xff: twelve bytes, eight flags",
     0,
     0x0C00,
     0xFF,
     {.a = 0xA1,
      .b = 0xB2,
      .dp = 0xD3,
      .x = 0x1234,
      .y = 0x5678,
      .u = 0x9ABC,
      .s = 0x0C0C,
      .pc = 0xDEF0,
      .cc = 0xFF}},
    {"three bytes through 0x0000", 1, 0xFFFE, 0x05, {.s = 0x0001, .pc = 0xA1B2, .cc = 0x05}},
    {"twelve bytes through 0x0000",
     0,
     0xFFF8,
     0x80,
     {.a = 0xA1,
      .b = 0xB2,
      .dp = 0xD3,
      .x = 0x1234,
      .y = 0x5678,
      .u = 0x9ABC,
      .s = 0x0004,
      .pc = 0xDEF0,
      .cc = 0x80}},
};

TEST_F(StackTransferTest, RtiDecidesOnThePulledEBit) {
    for (const RtiCase& c : kRtis) {
        SCOPED_TRACE(c.name);
        // CC holds only E, at eNow, so every other flag starts clear.
        start(0x2000, {0x3B}, {.s = c.s, .cc = uint8_t(c.eNow << 7)});
        place(c.s, {c.stackedCC, 0xA1, 0xB2, 0xD3, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0});
        step();
        EXPECT_EQ(regs(), c.after);
    }
}

struct CcImmediateCase {
    const char* name;
    // mask is the immediate operand; before and after are whole packed CC bytes.
    uint8_t op, mask, before, after;
};
// ANDCC keeps a flag only where the mask has a 1, so 0xFF & 0xAF = 0xAF and 0x50 & 0xAF = 0x00;
// ORCC sets flags, e.g. 0x05 | 0x80 = 0x85.
const CcImmediateCase kCcImmediates[] = {
    {"andcc 0xaf clears F and I only", 0x1C, 0xAF, 0xFF, 0xAF},
    {"andcc 0xaf on F and I alone", 0x1C, 0xAF, 0x50, 0x00},
    {"andcc 0x00 clears all eight", 0x1C, 0x00, 0xFF, 0x00},
    {"andcc 0x7f clears E", 0x1C, 0x7F, 0x85, 0x05},
    {"andcc 0xff keeps all", 0x1C, 0xFF, 0x5A, 0x5A},
    {"orcc 0x50 sets F and I", 0x1A, 0x50, 0x00, 0x50},
    {"orcc 0xff sets all eight", 0x1A, 0xFF, 0x00, 0xFF},
    {"orcc 0x80 sets E", 0x1A, 0x80, 0x05, 0x85},
    {"orcc 0x00 keeps all", 0x1A, 0x00, 0xA5, 0xA5},
};

TEST_F(StackTransferTest, AndccAndOrccCombineTheWholeCcByte) {
    for (const CcImmediateCase& c : kCcImmediates) {
        SCOPED_TRACE(c.name);
        // Nonzero A, X and S so that a change to anything but CC and PC shows.
        const Regs before{.a = 0x01, .x = 0x2345, .s = 0x0C00, .cc = c.before};
        start(0x2000, {c.op, c.mask}, before);
        cpu.EA = 0xBEEF;
        step();
        Regs expected = before;
        expected.pc = 0x2002;
        expected.cc = c.after;
        EXPECT_EQ(regs(), expected);
        EXPECT_EQ(cpu.EA, 0xBEEF);
        EXPECT_EQ(description(), c.op == 0x1C ? "andcc #$hh (Immediate)" : "orcc #$hh (Immediate)");
    }
}

TEST_F(StackTransferTest, NopOnlyMovesPc) {
    const Regs before{
        .a = 0x01, .b = 0x02, .dp = 0x03, .x = 0x0405, .y = 0x0607, .u = 0x0809, .s = 0x0A0B, .cc = 0xC3};
    // A one-byte instruction at 0xFFFF, so PC must wrap to 0x0000.
    start(0xFFFF, {0x12}, before);
    cpu.EA = 0xBEEF;
    step();
    Regs expected = before;
    expected.pc = 0x0000;
    EXPECT_EQ(regs(), expected);
    EXPECT_EQ(cpu.EA, 0xBEEF);
    EXPECT_EQ(description(), "nop  (Inherent)");
}

// The register codes of the EXG/TFR postbyte, each alone holding a value.
struct RegisterCode {
    uint8_t code;
    const char* name;
    // An 8-bit register reads as the zero-extended 0x00DC, and writing 0x00DC sets it to 0xDC.
    uint16_t value;
    Regs holding;
};
// Codes 0x6 and 0x7 have no row. D (0x0) reads A as its high byte and B as its low, so 0xFEDC
// means A = 0xFE and B = 0xDC.
const RegisterCode kRegisterCodes[] = {
    {0x0, "D", 0xFEDC, {.a = 0xFE, .b = 0xDC}},
    {0x1, "X", 0xFEDC, {.x = 0xFEDC}},
    {0x2, "Y", 0xFEDC, {.y = 0xFEDC}},
    {0x3, "U", 0xFEDC, {.u = 0xFEDC}},
    {0x4, "S", 0xFEDC, {.s = 0xFEDC}},
    {0x5, "PC", 0xFEDC, {.pc = 0xFEDC}},
    {0x8, "A", 0x00DC, {.a = 0xDC}},
    {0x9, "B", 0x00DC, {.b = 0xDC}},
    {0xA, "CC", 0x00DC, {.cc = 0xDC}},
    {0xB, "DP", 0x00DC, {.dp = 0xDC}},
};

TEST_F(StackTransferTest, RegisterAccessorsFollowTheCodes) {
    for (const RegisterCode& r : kRegisterCodes) {
        SCOPED_TRACE(r.name);
        setRegs(r.holding);
        EXPECT_EQ(getRegister(cpu, r.code), r.value);
        // Everything is zeroed before the write, so the comparison below catches a write that
        // reaches any other register.
        setRegs({});
        setRegister(cpu, r.code, r.value);
        EXPECT_EQ(regs(), r.holding);
    }
}

// The 42 postbytes that name two different registers of one width.
constexpr uint8_t kPairs[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x10, 0x12, 0x13, 0x14, 0x15, 0x20,
                              0x21, 0x23, 0x24, 0x25, 0x30, 0x31, 0x32, 0x34, 0x35, 0x40, 0x41,
                              0x42, 0x43, 0x45, 0x50, 0x51, 0x52, 0x53, 0x54, 0x89, 0x8A, 0x8B,
                              0x98, 0x9A, 0x9B, 0xA8, 0xA9, 0xAB, 0xB8, 0xB9, 0xBA};
// The ten valid register codes. kPairs holds every ordered pair of distinct codes of one width:
// six 16-bit codes give 30 pairs and four 8-bit codes give 12.
constexpr uint8_t kCodes[] = {0x0, 0x1, 0x2, 0x3, 0x4, 0x5, 0x8, 0x9, 0xA, 0xB};

// D is A and B together, so a write to one of them is a write to the other.
bool overlaps(uint8_t c, uint8_t r) {
    auto isByteOfD = [](uint8_t x) { return x == 0x8 || x == 0x9; };
    // For example D with A gives true, but A with B gives false since they share no byte.
    return c == r || (c == 0x0 && isByteOfD(r)) || (r == 0x0 && isByteOfD(c));
}

TEST_F(StackTransferTest, ExgAndTfrOverEveryPostbyte) {
    const Regs initial{
        .a = 0x9B, .b = 0xC6, .dp = 0x7E, .x = 0x1357, .y = 0x2468, .u = 0x3579, .s = 0x468A, .cc = 0xA5};
    // 0x1E is EXG and 0x1F TFR; each is tried with all 256 postbytes.
    for (uint8_t op : {0x1E, 0x1F}) {
        const bool exg = op == 0x1E;
        for (int pb = 0; pb < 256; ++pb) {
            SCOPED_TRACE(std::string(exg ? "exg " : "tfr ") + hex(pb));
            console.str("");
            // The NOP at 0x4FFF puts EXG/TFR at 0x5000, so PC afterwards is 0x5002, which is also
            // what PC reads as a source.
            start(0x4FFF, {0x12, op, uint8_t(pb)},
                  initial);  // a NOP first, so there is a description to keep
            step();
            // Set after the NOP, so only the EXG/TFR step is checked for leaving EA alone.
            cpu.EA = 0xBEEF;
            const Regs before = regs();
            // Indexed by register code; slots with no code stay zero and are never compared.
            uint16_t old[16] = {};
            for (uint8_t c : kCodes) old[c] = getRegister(cpu, c);
            old[0x5] = 0x5002;  // PC read as a source is the address after the instruction
            step();
            EXPECT_EQ(cpu.EA, 0xBEEF);

            // A postbyte outside kPairs names one register twice, two widths or an undefined code,
            // and must report an error line with PC 0x5002 and opcode << 8 | postbyte, e.g.
            // 00001f18 for TFR with 0x18.
            if (std::find(std::begin(kPairs), std::end(kPairs), pb) == std::end(kPairs)) {
                char line[64];
                std::snprintf(line, sizeof line, "ERROR in dec_exec : 5002 %08x\n", unsigned(op << 8 | pb));
                EXPECT_EQ(console.str(), line);
                Regs unchanged = before;
                unchanged.pc = 0x5002;
                EXPECT_EQ(regs(), unchanged);
                // The NOP's description survives the error.
                EXPECT_EQ(description(), "nop  (Inherent)");
                continue;
            }
            EXPECT_EQ(console.str(), "");
            EXPECT_EQ(description(), exg ? "exg R0,R1 (Register)" : "tfr R0,R1 (Register)");
            // r0 is the high nibble, the source of TFR; r1 the low nibble, its destination.
            const uint8_t r0 = pb >> 4, r1 = pb & 0x0F;
            EXPECT_EQ(getRegister(cpu, r1), old[r0]) << "second register";
            EXPECT_EQ(getRegister(cpu, r0), exg ? old[r1] : old[r0]) << "first register";
            // Registers sharing a byte with either operand are skipped, e.g. for EXG A,B (0x89) D
            // is skipped because it overlaps both.
            for (uint8_t c : kCodes) {
                if (!overlaps(c, r1) && !overlaps(c, r0)) {
                    EXPECT_EQ(getRegister(cpu, c), old[c]) << "untouched register " << int(c);
                }
            }

            if (exg) {  // EXG r1,r0 does the same from the same start
                const Regs forward = regs();
                // Starting at 0x5000 without the NOP reaches the same state the NOP left, so PC
                // after is 0x5002 in both runs and pairs involving PC compare alike.
                start(0x5000, {op, uint8_t(r1 << 4 | r0)}, initial);
                step();
                EXPECT_EQ(regs(), forward) << "mirrored pair";
            }
        }
    }
}

// Transfers with concrete values; the instruction sits at 0x2000.
struct TransferCase {
    const char* name;
    std::vector<uint8_t> code;
    // Registers a row leaves out start, and must end, at zero; start supplies PC 0x2000.
    Regs before, after;
};
// EXG X,PC puts the return address 0x2002 into X and jumps to 0x3000; TFR A,CC replaces the whole
// CC byte, so 0xAF becomes 0x50.
const TransferCase kTransfers[] = {
    {"tfr a,cc sets F and I only",
     {0x1F, 0x8A},
     {.a = 0x50, .cc = 0xAF},
     {.a = 0x50, .pc = 0x2002, .cc = 0x50}},
    {"tfr cc,a with only C", {0x1F, 0xA8}, {.cc = 0x01}, {.a = 0x01, .pc = 0x2002, .cc = 0x01}},
    {"exg a,cc", {0x1E, 0x8A}, {.a = 0x04, .cc = 0x01}, {.a = 0x01, .pc = 0x2002, .cc = 0x04}},
    {"tfr x,d", {0x1F, 0x10}, {.x = 0x1234}, {.a = 0x12, .b = 0x34, .x = 0x1234, .pc = 0x2002}},
    {"tfr d,x", {0x1F, 0x01}, {.a = 0xAB, .b = 0xCD}, {.a = 0xAB, .b = 0xCD, .x = 0xABCD, .pc = 0x2002}},
    {"exg d,u",
     {0x1E, 0x03},
     {.a = 0x12, .b = 0x34, .u = 0x5678},
     {.a = 0x56, .b = 0x78, .u = 0x1234, .pc = 0x2002}},
    {"exg a,b", {0x1E, 0x89}, {.a = 0x01, .b = 0x02}, {.a = 0x02, .b = 0x01, .pc = 0x2002}},
    {"exg x,pc calls through X", {0x1E, 0x15}, {.x = 0x3000}, {.x = 0x2002, .pc = 0x3000}},
    {"exg pc,y is the same call", {0x1E, 0x52}, {.y = 0x3000}, {.y = 0x2002, .pc = 0x3000}},
    {"tfr pc,y reads the address after the tfr", {0x1F, 0x52}, {}, {.y = 0x2002, .pc = 0x2002}},
    {"tfr u,pc jumps", {0x1F, 0x35}, {.u = 0x4000}, {.u = 0x4000, .pc = 0x4000}},
    {"tfr s,u is a plain copy", {0x1F, 0x43}, {.s = 0x0C00}, {.u = 0x0C00, .s = 0x0C00, .pc = 0x2002}},
    {"exg s,u", {0x1E, 0x34}, {.u = 0x0C00, .s = 0x0D00}, {.u = 0x0D00, .s = 0x0C00, .pc = 0x2002}},
    {"tfr b,dp", {0x1F, 0x9B}, {.b = 0x12}, {.b = 0x12, .dp = 0x12, .pc = 0x2002}},
    {"tfr dp,a", {0x1F, 0xB8}, {.dp = 0xFE}, {.a = 0xFE, .dp = 0xFE, .pc = 0x2002}},
};

TEST_F(StackTransferTest, TransfersWithConcreteValues) {
    for (const TransferCase& c : kTransfers) {
        SCOPED_TRACE(c.name);
        start(0x2000, c.code, c.before);
        step();
        EXPECT_EQ(regs(), c.after);
    }
}

TEST_F(StackTransferTest, DpSetByTfrServesTheNextDirectAddress) {
    // TFR A,DP sets DP to 0x12, then LDB direct with 0x34 forms EA = 0x12 << 8 | 0x34 = 0x1234.
    start(0x2000, {0x1F, 0x8B, 0xD6, 0x34}, {.a = 0x12});  // TFR A,DP; LDB <$34
    // The value is found only at the DP-based address, so B = 0x77 proves the new DP was used.
    poke(0x1234, {0x77});
    step();
    step();
    EXPECT_EQ(cpu.EA, 0x1234);
    EXPECT_EQ(cpu.B, 0x77);
}

}  // namespace
}  // namespace ferrox
