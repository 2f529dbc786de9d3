// The benchmark programs of bench/programs: where they start and leave their answers, how to put one
// on a board, and the answer each must find, worked out here in C++ from the program's description
// (never read from a run), so a run that finds anything else is wrong.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "formats/object_program.h"

namespace ferrox::bench {

// The fixed places of bench/programs/bench.inc.
constexpr uint16_t kStart = 0x1000;
constexpr uint16_t kResult = 0x7FF0;
constexpr uint16_t kResult2 = 0x7FF2;
constexpr uint16_t kRounds = 0x7FFE;

struct Answer {
    uint16_t result = 0;
    uint16_t result2 = 0;  // only for programs with a two-word answer
    bool operator==(const Answer&) const = default;
};

// sieve.asm: the primes below 8192.
inline Answer sieveAnswer() {
    constexpr int kSize = 8192;
    std::vector<bool> composite(kSize, false);
    uint16_t count = 0;
    for (int n = 2; n < kSize; ++n) {
        if (composite[n]) continue;
        ++count;
        for (int m = 2 * n; m < kSize; m += n) composite[m] = true;
    }
    return {count};
}

// crc16.asm: CRC-16 with polynomial 0x1021, MSB first, from 0xFFFF, over b(i+1) = 5 b(i) + 0x11, b(-1) = 1.
inline Answer crc16Answer() {
    uint16_t crc = 0xFFFF;
    uint8_t b = 1;
    for (int i = 0; i < 4096; ++i) {
        b = uint8_t(5 * b + 0x11);
        crc = uint16_t(crc ^ b << 8);
        for (int bit = 0; bit < 8; ++bit) crc = uint16_t((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return {crc};
}

// bubble.asm: w(i) = i * 0x9E37 sorted ascending, folded as h = rotl1(h) + w.
inline Answer bubbleAnswer() {
    std::array<uint16_t, 256> words{};
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = uint16_t(i * 0x9E37);
    std::sort(words.begin(), words.end());
    uint16_t h = 0;
    for (uint16_t w : words) h = uint16_t((h << 1 | h >> 15) + w);
    return {h};
}

// fibonacci.asm: fib(20).
inline Answer fibonacciAnswer() {
    uint16_t previous = 0, current = 1;
    for (int n = 1; n < 20; ++n) {
        const uint16_t next = uint16_t(previous + current);
        previous = current;
        current = next;
    }
    return {current};
}

// muldiv.asm: 256 steps of a += 0x2F1B, b = (b + 0x0D05) | 0x0101, then (a * b + low byte of a) / b.
inline Answer muldivAnswer() {
    uint16_t a = 0, b = 0, sumQ = 0, sumR = 0;
    for (int k = 0; k < 256; ++k) {
        a = uint16_t(a + 0x2F1B);
        b = uint16_t((b + 0x0D05) | 0x0101);
        const uint32_t dividend = uint32_t(a) * b + (a & 0xFF);
        sumQ = uint16_t(sumQ + dividend / b);
        sumR = uint16_t(sumR + dividend % b);
    }
    return {sumQ, sumR};
}

struct Program {
    const char* name;  // bench/programs/<name>.asm
    Answer (*answer)();
};

inline constexpr Program kPrograms[] = {
    {"sieve", sieveAnswer},         {"crc16", crc16Answer},   {"bubble", bubbleAnswer},
    {"fibonacci", fibonacciAnswer}, {"muldiv", muldivAnswer},
};

// A board with no console input, its output kept in memory.
struct HeadlessBoard {
    std::istringstream in;
    std::ostringstream out;
    Board board{Console{in, out, false}};
    HeadlessBoard() { board.machine.cpu.console = &out; }
};

// A fresh board holding the assembled program from `folder`, PC at its start. Null when the object
// file cannot be read.
inline std::unique_ptr<HeadlessBoard> boardWithProgram(const std::string& folder, const Program& p) {
    std::ifstream object(folder + "/" + p.name + ".obj");
    if (!object) return nullptr;
    auto rig = std::make_unique<HeadlessBoard>();
    loadObjectRecords(object, rig->board.machine.memory);
    rig->board.machine.cpu.PC = kStart;
    return rig;
}

inline uint16_t wordAt(const Board& board, uint16_t a) {
    return uint16_t(board.machine.memory.bytes[a] << 8 | board.machine.memory.bytes[uint16_t(a + 1)]);
}

inline Answer answerOf(const Board& board) { return {wordAt(board, kResult), wordAt(board, kResult2)}; }
inline uint16_t roundsOf(const Board& board) { return wordAt(board, kRounds); }

// Steps the board until the program has completed a round, at most `limit` steps; true when it did.
inline bool runOneRound(Board& board, uint64_t limit) {
    for (uint64_t n = 0; n < limit && roundsOf(board) == 0; ++n)
        if (!step(board)) return false;
    return roundsOf(board) != 0;
}

}  // namespace ferrox::bench
