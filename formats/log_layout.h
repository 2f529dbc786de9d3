// The execution log's record, line by line: the one description that ferrox's log writer (logwriter/)
// writes from and ferrox-trace's reader (tracetool/) reads by. A record is
//
//   (a blank line)
//   >>>aaaa  code|operand  description         the instruction as fetched, then its description
//   -->Exec Result ...              EFHINZVC   the column header
//   EA= PC= A= B= X= Y= U= S= DP= CC=          the registers after the instruction
//   X=, Y=, U= lines                           each register with the cells from two below to two above
//   stack[aaaa]=hh lines                       from S up to the top of the stack page, when S is in it
//   == indicated, then the watched cells       four to a line
//   == I/O, then two lines of cells            the terminal line and the receive pointers
//   -- lrdbf ---, -- lrvbf ---, -- lprbf ---   each followed by its buffer's first ten cells, one a line
//   (an empty line)
//
// and a cell is shown as "mem[aaaa]=hh". Addresses and values are lowercase hexadecimal.
//
// Every quoted text below is the board's own, byte for byte, spacing and oddities included: the board's
// users know these lines and search their logs for them. Keep them exactly as they are.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/memory_map.h"

namespace ferrox::loglayout {

// The instruction line: ">>>", four digits of address, two spaces, the code as fetched in as few
// digits as it needs (prefix, opcode, postbyte), '|' and two or four digits of operand when there is
// one, two spaces, the description.
inline constexpr std::string_view kRecordStart = "\n>>>";  // board text
inline constexpr std::string_view kHeaderMark = ">>>";     // board text
inline constexpr std::string_view kGap = "  ";             // board text
inline constexpr char kOperandMark = '|';
inline constexpr int kAddressDigits = 4;
inline constexpr int kMaxCodeDigits = 8;

inline constexpr std::string_view kColumnHeader =
    "-->Exec Result                                                     EFHINZVC";  // board text

// The register line, left to right. `line` gives field(label, value, digits) for a register in that
// many hexadecimal digits and flags(label, registers) for E F H I N Z V C, each as '0' or '1'; the
// writer passes the processor, the reader the values it fills in.
template <typename Line, typename Registers>
void registerLine(Line& line, Registers& g) {
    line.field("  EA=", g.EA, 6);  // board text, as are the labels below
    line.field(" PC=", g.PC, 4);
    line.field(" A=", g.A, 2);
    line.field(" B=", g.B, 2);
    line.field(" X=", g.X, 4);
    line.field(" Y=", g.Y, 4);
    line.field(" U=", g.U, 4);
    line.field(" S=", g.S, 4);
    line.field(" DP=", g.DP, 2);
    line.flags(" CC=", g);
}
inline constexpr char kFlagNames[] = "EFHINZVC";

// A memory cell.
inline constexpr std::string_view kCellOpen = "mem[";  // board text
inline constexpr std::string_view kCellValue = "]=";   // board text
inline constexpr std::string_view kIndent = "  ";      // before each line of cells
inline constexpr std::size_t kCellWidth = 13;          // "mem[aaaa]=hh "

// The register neighbourhoods, X, Y and U in this order. Each line is the label, the register, a space
// and the cells from `kReach` below to `kReach` above it: a cell below 0000 is left blank (kCellWidth
// spaces), one above ffff left out.
template <typename Registers, typename Visit>
void forEachNeighbourhood(Registers& g, Visit&& visit) {
    visit(std::string_view("  X="), g.X);  // board text, as are the two below
    visit(std::string_view("  Y="), g.Y);
    visit(std::string_view("  U="), g.U);
}
inline constexpr int kReach = 2;
inline constexpr std::string_view kBlankCells = "                          ";  // two cells' width
static_assert(kBlankCells.size() == kReach * kCellWidth);

constexpr uint16_t neighbourhoodFirst(uint16_t r) { return r < kReach ? 0 : uint16_t(r - kReach); }
constexpr uint16_t neighbourhoodLast(uint16_t r) {
    return r > 0xFFFF - kReach ? 0xFFFF : uint16_t(r + kReach);
}

// The stack: one line "  stack[aaaa]=hh" for each byte from S up to the top of the stack page that g
// starts a program's S below; none when S is above that page or 0000.
inline constexpr std::string_view kStackOpen = "  stack[";  // board text
inline constexpr uint16_t kStackTop = monitor::kStackTop;
constexpr bool showsStack(uint16_t s) { return s != 0 && s <= kStackTop; }

// The watched cells (the program's .lim), each "  mem[aaaa]=hh" and a space, the fourth of a line
// followed by a newline instead; a last line of fewer than four ends with its space and a newline.
inline constexpr std::string_view kWatchedHeading = "  == indicated";  // board text
inline constexpr std::size_t kWatchedPerLine = 4;

// The I/O cells: a line with the terminal's status and data cells, then one with the receive buffer's
// write and read pointers, the cells of each line separated by one space.
inline constexpr std::string_view kIOHeading = "  == I/O";  // board text
inline constexpr uint16_t kTerminalCells[] = {monitor::kStatusCell, monitor::kDataCell};
inline constexpr uint16_t kPointerCells[] = {monitor::kReceivePointer, monitor::kReceivePointer + 1,
                                             monitor::kReceiveReadPointer, monitor::kReceiveReadPointer + 1};
inline constexpr std::span<const uint16_t> kIOLines[] = {kTerminalCells, kPointerCells};

// The monitor's three buffers, in this order: the heading, then the first kBufferCellsShown cells, one
// "  mem[aaaa]=hh" line each.
struct MonitorBuffer {
    std::string_view heading;
    std::string_view name;
    uint16_t start;
};
inline constexpr MonitorBuffer kMonitorBuffers[] = {
    {"  -- lrdbf ---", "lrdbf", monitor::kLineReadBuffer},  // board text, as are the two below
    {"  -- lrvbf ---", "lrvbf", monitor::kReceiveBufferStart},
    {"  -- lprbf ---", "lprbf", monitor::kPrintBuffer},
};
inline constexpr uint16_t kBufferCellsShown = 10;

// The titles a tool shows the groups of cells under (ferrox-trace's page; not log text): a
// neighbourhood's is its label without the indent, followed by the register's value, as is the stack's.
inline constexpr std::string_view kStackTitle = "stack from S=";
inline constexpr std::string_view kWatchedTitle = "watch list";
inline constexpr std::string_view kIOTitle = "I/O";

}  // namespace ferrox::loglayout
