// The board's memory map: the fixed points of the resident monitor (the instruction addresses the
// simulator watches) and the memory cells the simulator, the monitor and the execution log share.
// The one place these numbers are written; the board, the log writer and the trace tool read them here.
#pragma once

#include <cstdint>

namespace ferrox::monitor {

constexpr const char* kImageFile = "kernrom.obj";

// Instruction addresses inside the monitor.
constexpr uint16_t kColdStart = 0xFE09;
constexpr uint16_t kCommandLoop = 0xFE3A;
constexpr uint16_t kOutputReady = 0xFDD6;     // output routine: the line is ready for a character
constexpr uint16_t kCharacterOut = 0xFDDF;    // the character to send is in the data cell
constexpr uint16_t kInputWait = 0xFDE5;       // input routine: the receive buffer is empty
constexpr uint16_t kUserProgramEnd = 0xFE89;  // a program started by g has returned
constexpr uint16_t kResetVector = 0xFFFE;

// The lowest and highest hook address, so the run loop can pass over all others with one test.
constexpr uint16_t kFirstHook = kOutputReady;
constexpr uint16_t kLastHook = kUserProgramEnd;

// The terminal line: a status cell and a data cell.
constexpr uint16_t kStatusCell = 0x8000;
constexpr uint16_t kDataCell = 0x8001;

// The monitor's variables: the big-endian write pointer into the receive buffer, then its read pointer.
constexpr uint16_t kReceivePointer = 0x0012;
constexpr uint16_t kReceiveReadPointer = 0x0014;

// The monitor's buffers: lrdbf (the command line being read), lrvbf (the receive ring the bridge writes
// typed lines into) and lprbf (staging for an m command's bytes or an object record).
constexpr uint16_t kLineReadBuffer = 0x0100;
constexpr uint16_t kReceiveBufferStart = 0x0300;
constexpr uint16_t kReceiveBufferEnd = 0x0F00;  // one past the last byte
constexpr uint16_t kPrintBuffer = 0x0F00;

// The monitor's code outside its image: the single step builds a branch here (CONDRUN) and runs it to
// decide a condition on the stopped program's flags.
constexpr uint16_t kConditionRun = 0x0070;
constexpr uint16_t kConditionRunEnd = 0x0077;  // one past the last byte

// The top byte of the stack page that g starts a program's S below; the log shows the stack up to it.
constexpr uint16_t kStackTop = 0x0FFF;

// Everything below the user area is the monitor's: its variables, buffers, receive ring and the stack
// of a program started by g. S loads no program with bytes there.
constexpr uint16_t kUserAreaStart = 0x1000;
constexpr uint16_t kUserAreaEnd = 0x7FFF;  // inclusive

}  // namespace ferrox::monitor
