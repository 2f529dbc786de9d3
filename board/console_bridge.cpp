#include "board/console_bridge.h"

#include "board/command_interpreter.h"
#include "board/monitor.h"
#include "tracelog/execution_log.h"

namespace ferrox {
namespace {

constexpr std::size_t kLineLimit = 4095;

int readConsoleChar(Console& console) {
    std::streambuf* buf = console.in.rdbuf();
    return buf ? buf->sbumpc() : std::char_traits<char>::eof();
}

// Copies the text of an object program, as typed, into the receive buffer: everything up to and
// including the first newline that follows an 'E' directly.
bool copyObjectText(Board& board) {
    board.console.out.flush();
    loadReceivePointer(board);
    int previous = -1;
    for (;;) {
        const int ch = readConsoleChar(board.console);
        if (ch == std::char_traits<char>::eof()) return false;
        putReceiveByte(board, uint8_t(ch));
        if (ch == '\n' && previous == 'E') return true;
        previous = ch;
    }
}

void endLoggedRun(Board& board) {
    if (!board.commandLineRead || board.tokens.empty() || board.tokens[0] != "g" || !board.loggingPrepared)
        return;
    board.loggingPrepared = false;
    const bool whole = closeLog(board.log);
    board.console.out << "User program with logging stopped. (Preparation for logging is cancelled.)\n";
    if (!whole) board.console.out << "ERROR: Can't write log file \"" << board.log.name << "\" completely\n";
}

}  // namespace

void loadReceivePointer(Board& board) { board.cpu.X = read16(board.cpu, monitor::kReceivePointer); }

void putReceiveByte(Board& board, uint8_t c) {
    Cpu& cpu = board.cpu;
    write8(cpu, cpu.X, c);
    cpu.X = uint16_t(cpu.X + 1);
    if (cpu.X >= monitor::kReceiveBufferEnd) cpu.X = monitor::kReceiveBufferStart;
    write16(cpu, monitor::kReceivePointer, cpu.X);
}

bool readConsoleLine(Console& console, std::string& line) {
    console.out.flush();
    line.clear();
    while (line.size() < kLineLimit) {
        const int ch = readConsoleChar(console);
        if (ch == std::char_traits<char>::eof()) return !line.empty();
        line.push_back(char(ch));
        if (ch == '\n') break;
    }
    return true;
}

int serveConsoleHooks(Board& board, uint16_t stepAddress, int result) {
    switch (stepAddress) {
        case monitor::kOutputReady:
            write8(board.cpu, monitor::kStatusCell, 0x02);
            board.inputMode = ConsoleInputMode::Idle;
            break;
        case monitor::kCharacterOut:
            board.console.out.put(char(read8(board.cpu, monitor::kDataCell)));
            board.inputMode = ConsoleInputMode::CommandLine;
            break;
        case monitor::kInputWait:
            // The end of console input ends the run as Q does.
            if (board.inputMode == ConsoleInputMode::CommandLine) {
                std::string line;
                if (!readConsoleLine(board.console, line)) return 0;
                board.inputMode = ConsoleInputMode::Idle;
                return interpretCommandLine(board, line);
            }
            if (board.inputMode == ConsoleInputMode::ObjectText) {
                if (!copyObjectText(board)) return 0;
                board.inputMode = ConsoleInputMode::Idle;
            }
            break;
        case monitor::kUserProgramEnd: endLoggedRun(board); break;
        default: break;
    }
    return result;
}

}  // namespace ferrox
