// The fixed points of the board's resident monitor: the instruction addresses the simulator watches
// and the memory cells it shares with the monitor.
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

// Cells.
constexpr uint16_t kStatusCell = 0x8000;
constexpr uint16_t kDataCell = 0x8001;
constexpr uint16_t kReceivePointer = 0x0012;  // big-endian write pointer into the receive buffer
constexpr uint16_t kReceiveBufferStart = 0x0300;
constexpr uint16_t kReceiveBufferEnd = 0x0F00;  // one past the last byte
constexpr uint16_t kUserAreaStart = 0x1000;
constexpr uint16_t kUserAreaEnd = 0x7FFF;  // inclusive

}  // namespace ferrox::monitor
