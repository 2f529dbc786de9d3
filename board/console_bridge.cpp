#include "board/console_bridge.h"

#include <memory>
#include <sstream>

#include "board/command_interpreter.h"
#include "board/console_annotation.h"
#include "board/exit_status.h"
#include "board/program_guard.h"
#include "board/run_limits.h"
#include "board/terminal.h"
#include "core/memory_map.h"
#include "formats/object_program.h"
#include "logwriter/execution_log.h"

namespace ferrox {
namespace {

constexpr std::size_t kLineLimit = 4095;
// A line for a program, CR LF included, must fit in the receive ring without filling it: a full ring
// would look empty to the monitor. The ring is empty when the input routine asks.
constexpr std::size_t kProgramLineLimit =
    monitor::kReceiveBufferEnd - monitor::kReceiveBufferStart - 2;  // with its newline

constexpr int kEndOfInput = std::char_traits<char>::eof();

constexpr uint8_t kBreakpointCode = 0x3F;  // SWI, which the monitor's debugger places

// The terminal side has always left X where the ring's cursor is. The monitor reloads X at once, but a
// program stopped right after the input routine's $FDE5 (a breakpoint at $FDE6) shows X in its
// registers, so X follows the cursor.
void leaveCursorInX(Board& board) { board.machine.cpu.X = board.bridge.receiveCursor; }

int readConsoleChar(Console& console) {
    std::streambuf* buf = console.in.rdbuf();
    return buf ? buf->sbumpc() : kEndOfInput;
}

// The next character, left in the stream.
int peekConsoleChar(Console& console) {
    std::streambuf* buf = console.in.rdbuf();
    return buf ? buf->sgetc() : kEndOfInput;
}

// One line of at most `limit` characters, newline included when it fits. A line that ends in CR LF
// (a script saved by a Windows editor) is read as ending in LF.
bool readLine(Console& console, std::string& line, std::size_t limit) {
    console.out.flush();
    line.clear();
    bool inputEnded = false;
    while (line.size() < limit) {
        const int ch = readConsoleChar(console);
        if (ch == kEndOfInput) {
            inputEnded = true;
            break;
        }
        line.push_back(char(ch));
        if (ch == '\n') break;
    }
    if (line.empty()) return false;
    if (line.ends_with("\r\n")) {
        line.erase(line.size() - 2, 1);
    } else if (line.size() == limit && line.back() == '\r' && peekConsoleChar(console) == '\n') {
        readConsoleChar(console);
        line.back() = '\n';
    }
    // A terminal shows the line typed and then the Enter that sent it; a last line without its
    // newline was sent by the end of input, so it ends there.
    if (console.echo) console.out << line << (inputEnded ? "\n" : "");
    return true;
}

// Copies the text of an object program, as typed, into the receive buffer: everything up to and
// including the first newline that follows an 'E' directly.
int endOfInput(Board& board);

// The bytes its records name become the program's code, as those of a file loaded by S do.
bool copyObjectText(Board& board) {
    board.console.out.flush();
    loadReceivePointer(board);
    std::string text;
    int previous = -1;
    for (;;) {
        const int ch = readConsoleChar(board.console);
        if (ch == kEndOfInput) return false;
        if (ch == '\r' && peekConsoleChar(board.console) == '\n') continue;  // CR LF ends a line as LF does
        if (board.console.echo) board.console.out.put(char(ch));
        putReceiveByte(board, uint8_t(ch));
        text.push_back(char(ch));
        if (ch == '\n' && previous == 'E') break;
        previous = ch;
    }
    std::istringstream records(text);
    auto scratch = std::make_unique<Memory>();
    AddressSet written;
    loadObjectRecords(records, *scratch, &written);
    addProgramCode(board, written);
    return true;
}

// Ctrl-C at the prompt. On a keyboard it is often the second press meant for a runaway program that
// has just stopped: ferrox goes on and says how to quit. From a file or pipe the run ends as it always has.
int interruptAtPrompt(Board& board) {
    if (!board.console.keyboard) return endOfInput(board);
    resumeConsoleInput();
    board.console.out << "\n(Ctrl-C stops a running program; to quit ferrox, type Q)\n> ";
    board.console.out.flush();
    return 1;
}

// A line the running program asks for goes to it as typed, every character and then CR LF, as a
// terminal's Enter sends them; no simulator command acts on it. A piece of an overlong line has no
// CR LF: the rest follows when the program asks again.
bool handLineToProgram(Board& board) {
    std::string line;
    if (!readLine(board.console, line, kProgramLineLimit)) return false;
    const bool cut = line.size() == kProgramLineLimit && line.back() != '\n';
    if (!cut && line.back() == '\n') line.pop_back();
    loadReceivePointer(board);
    for (char c : line) putReceiveByte(board, uint8_t(c));
    if (!cut) {
        putReceiveByte(board, '\r');
        putReceiveByte(board, '\n');
    }
    return true;
}

// The end of input ends the run as Q does.
int endOfInput(Board& board) {
    board.run.stopped = true;
    return 0;
}

// The end of input while a program waits for its line also ends the run, but unattended runs must
// tell it from a normal end: a line says so, and so does the exit status.
int endOfProgramInput(Board& board) {
    if (board.console.waitsForLines) return endOfInput(board);  // the line comes later: nothing ended
    reportInputEndedInProgram(board);
    board.run.exitStatus = exit_status::kInputEndedInProgram;
    return endOfInput(board);
}

void endLoggedRun(Board& board) {
    if (!board.shell.commandLineRead || board.shell.tokens.empty() ||
        !startsUserProgram(board.shell.tokens[0]) || !board.trace.loggingPrepared)
        return;
    board.trace.loggingPrepared = false;
    const bool whole = closeLog(board.trace.log);
    // The board's own messages, byte for byte as users' scripts expect them.
    board.console.out << "User program with logging stopped. (Preparation for logging is cancelled.)\n";
    if (!whole)
        board.console.out << "ERROR: Can't write log file \"" << board.trace.log.name << "\" completely\n";
}

}  // namespace

void loadReceivePointer(Board& board) {
    board.bridge.receiveCursor = read16(board.machine.cpu, monitor::kReceivePointer);
    leaveCursorInX(board);
}

void putReceiveByte(Board& board, uint8_t c) {
    Cpu& cpu = board.machine.cpu;
    uint16_t& cursor = board.bridge.receiveCursor;
    write8(cpu, cursor, c);
    cursor = uint16_t(cursor + 1);
    if (cursor >= monitor::kReceiveBufferEnd) cursor = monitor::kReceiveBufferStart;
    write16(cpu, monitor::kReceivePointer, cursor);
    leaveCursorInX(board);
}

bool readConsoleLine(Console& console, std::string& line) { return readLine(console, line, kLineLimit); }

int serveConsoleHooks(Board& board, uint16_t stepAddress) {
    // A breakpoint's SWI stands in for the monitor's instruction there: the monitor did not get that
    // far, and the terminal must not act (a line read here would be the next command's).
    if (read8(board.machine.cpu, stepAddress) == kBreakpointCode) return 1;
    switch (stepAddress) {
        case monitor::kOutputReady:
            write8(board.machine.cpu, monitor::kStatusCell, 0x02);
            board.bridge.inputMode = ConsoleInputMode::Idle;
            break;
        case monitor::kCharacterOut: {
            endUnsupportedRun(board);
            const char c = char(read8(board.machine.cpu, monitor::kDataCell));
            sendMonitorCharacter(board, c);
            board.bridge.outputMidLine = c != '\n';
            board.bridge.inputMode = ConsoleInputMode::CommandLine;
            break;
        }
        case monitor::kInputWait:
            endUnsupportedRun(board);
            // A running program may ask without printing first: its line is due whatever the mode.
            if (board.bridge.userProgramRunning) {
                // Ctrl-C pressed before the program asked: it stops the program instead.
                if (board.console.keyboard && takeInterrupt()) {
                    interrupt(board);
                    return 1;
                }
                if (!handLineToProgram(board)) {
                    // Ctrl-C while the program waits for its line stops the program, not ferrox.
                    if (!board.console.keyboard || !takeInterrupt()) return endOfProgramInput(board);
                    resumeConsoleInput();
                    interrupt(board);
                    return 1;
                }
                board.bridge.inputMode = ConsoleInputMode::Idle;
                startOutputLine(board);
            } else if (board.bridge.inputMode == ConsoleInputMode::CommandLine) {
                if (takeInterrupt()) return interruptAtPrompt(board);
                std::string line;
                if (!readConsoleLine(board.console, line))
                    return takeInterrupt() ? interruptAtPrompt(board) : endOfInput(board);
                board.bridge.inputMode = ConsoleInputMode::Idle;
                startOutputLine(board);
                return interpretCommandLine(board, line);
            } else if (board.bridge.inputMode == ConsoleInputMode::ObjectText) {
                if (!copyObjectText(board)) return endOfInput(board);
                board.bridge.inputMode = ConsoleInputMode::Idle;
                startOutputLine(board);
            }
            break;
        case monitor::kUserProgramEnd:
            endLoggedRun(board);
            board.bridge.userProgramRunning = false;
            break;
        case monitor::kCommandLoop:
            board.bridge.userProgramRunning = false;
            board.code.runawayStopped = false;
            break;
        default: break;
    }
    return 1;
}

}  // namespace ferrox
