#include "board/command_interpreter.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>

#include "board/address_names.h"
#include "board/console_bridge.h"
#include "board/instruction_starts.h"
#include "board/program_guard.h"
#include "board/program_loading.h"
#include "core/hex_text.h"
#include "core/instruction_cycle.h"
#include "core/memory_map.h"
#include "formats/input_file.h"
#include "formats/listing.h"
#include "formats/program_listing.h"

namespace ferrox {
namespace {

// The help text and the console messages below are the board's own, byte for byte as its users and
// their scripts know them ("staring at addr", "afer loading", the spacing before " ."): do not correct
// or tidy them.
constexpr const char* kHelp =
    "d : dump memory [from addr].\n"
    "    USAGE : d[ addr]<ENTER>\n"
    "s : send an object program to memory.\n"
    "    USAGE : s<ENTER> ==> input an object program\n"
    "g : go to(run) a user program beginning at addr.\n"
    "    USAGE : g addr<ENTER>\n"
    "m : modify the values in consecutive memory staring at addr\n"
    "    USAGE : m addr  hh hh ... hh<ENTER>\n"
    "            (the max. number of hex. value(hh)s is 16.)\n"
    "S : open an object program file and Send it to memory. (Simulator Only)\n"
    "    USAGE : S filename.obj<Enter>\n"
    "C : Clear(pad zeros to) the user area(1000--7FFF). (Simulator Only)\n"
    "R : Reset. (Simulator Only)\n"
    "Q : Quit this simulator. (Simulator Only)\n";

// The monitor's commands that run the user program: g starts it, c, t and n go on from a stop.
constexpr std::array<std::string_view, 4> kRunCommands = {"g", "c", "t", "n"};

std::ostream& out(Board& board) { return board.console.out; }
const std::string& token(const Board& board, int k) { return board.shell.tokens[k]; }
void resumeMonitor(Board& board) { board.machine.cpu.PC = monitor::kCommandLoop; }

void put(Board& board, std::string_view text) {
    for (char c : text) putReceiveByte(board, uint8_t(c));
}
void endLine(Board& board) { put(board, "\r\n"); }

void help(Board& board) {
    out(board) << kHelp;
    resumeMonitor(board);
}

// C: the whole user area, 0x1000 to 0x7FFF, back to the fill byte; the program is forgotten.
void clearUserArea(Board& board) {
    auto& bytes = board.machine.memory.bytes;
    std::fill(bytes.begin() + monitor::kUserAreaStart, bytes.begin() + monitor::kUserAreaEnd + 1,
              uint8_t(0x00));
    board.trace.programName.clear();
    forgetProgramCode(board);
    resumeMonitor(board);
}

// L alone toggles, as it always has. L NAME prepares (or keeps prepared) a log named NAME.log, so that
// two runs of one program can be kept side by side; L alone goes back to the program's own name.
void toggleLogging(Board& board) {
    const std::string& name = token(board, 1);
    board.trace.logName = name.empty() || name.ends_with(".log") ? name : name + ".log";
    if (!name.empty() && !board.trace.programName.empty()) {
        board.trace.loggingPrepared = true;
        out(board) << "Logging is prepared.\n";
    } else if (board.trace.loggingPrepared && name.empty()) {
        board.trace.loggingPrepared = false;
        out(board) << "Preparation for logging is cancelled.\n";
    } else if (!board.trace.programName.empty()) {
        board.trace.loggingPrepared = true;
        out(board) << "Logging is prepared.\n";
    } else {
        out(board) << "Logging cannot be prepared.\n"
                   << "Logging can be prepared afer loading a user program by S command.\n";
    }
    resumeMonitor(board);
}

// The name the program's .lst, .lim and .log share: the file's name up to its first '.', in the
// program's own folder, so that dots in the folders on the way (./, ../, x.y/) are kept.
std::string baseName(const std::string& programName) {
    const std::size_t fileName = programName.find_last_of('/') + 1;  // 0 when there is no folder part
    return programName.substr(0, programName.find('.', fileName));
}

// The names and source lines of the program now in memory, from its listing; none without one.
void readProgramNames(Board& board) {
    board.program = {};
    if (std::ifstream listing; openInputFile(listing, baseName(board.trace.programName) + ".lst"))
        board.program = readProgramListing(listing);
}

void loadUserProgram(Board& board) {
    const std::string& name = token(board, 1);
    if (!name.empty() && name.find(".obj") == std::string::npos) {
        out(board) << "ERROR: \"" << name << "\" is not an object program file.\n";
    } else if (!name.empty()) {
        // The name is kept even when the file could not be opened, but not when the program was refused.
        const LoadResult loaded = loadObjectProgram(board, name, ObjectFile::UserProgram);
        if (loaded != LoadResult::Refused) board.trace.programName = name;
        if (loaded == LoadResult::Loaded) readProgramNames(board);
    }
    resumeMonitor(board);
}

// The listing decides which steps are traced; without it the run cannot be traced and the board stops.
bool readListingFile(Board& board, const std::string& name) {
    std::ifstream file;
    if (!openInputFile(file, name)) {
        out(board) << "ERROR: Can't open lst file \"" << name << "\"\n"
                   << "       Can't start ferrox\n";
        board.run.stopped = true;
        return false;
    }
    ListingAddresses& listing = board.trace.listing;
    for (uint16_t a : listing.inOrder) listing.listed.reset(a);
    listing.inOrder = readListing(file);
    for (uint16_t a : listing.inOrder) listing.listed.set(a);
    return true;
}

void startLogging(Board& board) {
    if (board.trace.programName.empty()) {
        out(board) << "Logging is not started: no user program is loaded (load one with S).\n";
        return;
    }
    const std::string base = baseName(board.trace.programName);
    if (!readListingFile(board, base + ".lst")) return;
    if (std::ifstream watch; openInputFile(watch, base + ".lim")) {
        std::vector<OddWatchLine> odd;
        board.trace.watchList = readWatchList(watch, odd);
        // The list keeps its old meaning; a line that may not mean what its writer meant is named.
        for (const OddWatchLine& line : odd) std::cerr << oddWatchLineWarning(base + ".lim", line) << '\n';
    }
    const std::string logName = board.trace.logName.empty() ? base + ".log" : board.trace.logName;
    out(board) << "User program with logging starts........ Generating " << logName << " ......\n";
    if (!openLog(board.trace.log, logName, board.settings.logLimit))
        out(board) << "ERROR: Can't create log file \"" << logName << "\"\n";
}

void forwardSend(Board& board) {
    loadReceivePointer(board);
    if (!token(board, 1).empty()) {
        out(board) << "Can't execute s command. USAGE : see references\n"
                   << "(s takes no file name: s alone receives typed object text; a file is loaded with "
                      "S, as in S prog.obj)\n";
        resumeMonitor(board);
        return;
    }
    put(board, "s");
    endLine(board);
    board.bridge.inputMode = ConsoleInputMode::ObjectText;
}

void forwardGo(Board& board) {
    loadReceivePointer(board);
    if (token(board, 1).empty()) {
        out(board) << "Can't execute g command. USAGE : g addr\n";
        resumeMonitor(board);
        return;
    }
    put(board, "g ");
    put(board, token(board, 1));
    endLine(board);
    if (board.trace.loggingPrepared) startLogging(board);
}

// m addr  hh hh ...: two spaces before the first value, as the monitor expects. The bytes it writes
// count as the program's code: a program may be typed in this way.
void forwardModify(Board& board) {
    loadReceivePointer(board);
    put(board, "m");
    int values = 0;
    bool written = true;  // as the monitor decides: every value a byte, 1 to 16 of them
    for (int k = 1; k < kTokenSlots; ++k) {
        if (token(board, k).empty()) continue;
        put(board, k == 2 ? "  " : " ");
        put(board, token(board, k));
        if (k >= 2) {
            ++values;
            const auto value = hex::value(token(board, k));
            written = written && value && *value <= 0xFF;
        }
    }
    endLine(board);
    written = written && values >= 1 && values <= 16;
    if (const auto address = hex::value(token(board, 1)); written && address && *address <= 0xFFFF)
        addProgramBytes(board, uint16_t(*address), std::size_t(values));
}

// b on a byte where no instruction of the loaded program starts would put the monitor's SWI into the
// middle of an instruction or into the program's data: it goes to the next instruction, or nowhere,
// with a line that says so. False when no breakpoint is to be set.
bool placeBreakpointOnInstruction(Board& board) {
    const auto value = hex::value(token(board, 1));
    if (!value || *value > 0xFFFF || board.program.places.empty()) return true;
    std::string note;
    const auto place = breakpointPlace(instructionStarts(board.program, board.machine.cpu), uint16_t(*value),
                                       board.code.program[*value], note);
    if (!note.empty()) out(board) << note << '\n';
    if (!place) {
        resumeMonitor(board);
        return false;
    }
    board.shell.tokens[1] = hex::text(*place, 4);
    return true;
}

// d, and any other line: its command word and its first argument. The word goes whole, so that the
// monitor answers `step` or `clear` as the unknown commands they are, not as s or c.
void forwardFirstArgument(Board& board) {
    loadReceivePointer(board);
    put(board, token(board, 0));
    if (!token(board, 1).empty()) {
        put(board, " ");
        put(board, token(board, 1));
    }
    endLine(board);
}

}  // namespace

bool startsUserProgram(std::string_view command) {
    return std::find(kRunCommands.begin(), kRunCommands.end(), command) != kRunCommands.end();
}

std::vector<std::string> splitTokens(std::string_view line) {
    std::vector<std::string> tokens(kTokenSlots);
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string_view::npos) return tokens;
    std::size_t end = line.find(' ', i);
    if (end == std::string_view::npos) end = line.size();
    std::string_view word = line.substr(i, end - i);
    tokens[0] = std::string(word.substr(0, word.find('\n')));
    for (int k = 1; k < kTokenSlots; ++k) {
        i = line.find_first_not_of(" \n", end);
        if (i == std::string_view::npos) break;
        end = line.find_first_of(" \n", i);
        if (end == std::string_view::npos) end = line.size();
        tokens[k] = std::string(line.substr(i, end - i));
    }
    return tokens;
}

namespace {

// A line for the monitor as the monitor will read it: it drops CR and NUL wherever they are, so a word
// that holds one (s NUL, s CR) must be taken for what the monitor makes of it, or its s would wait for
// object text that the bridge never sends.
std::string asTheMonitorReadsIt(const std::string& line) {
    std::string text;
    for (char c : line)
        if (c != '\r' && c != '\0') text.push_back(c);
    return text;
}

bool simulatorCommand(std::string_view word) {
    return word == "Q" || word == "?" || word == "R" || word == "C" || word == "L" || word == "S";
}

}  // namespace

int interpretCommandLine(Board& board, const std::string& line) {
    board.shell.tokens = splitTokens(line);
    if (!simulatorCommand(board.shell.tokens[0])) board.shell.tokens = splitTokens(asTheMonitorReadsIt(line));
    board.shell.commandLineRead = true;
    const std::string& command = token(board, 0);
    if (command == "Q") {
        board.run.stopped = true;
        return 0;
    }
    // A name typed for an address: the monitor reads the address, or nothing when the name is unknown.
    if (takesAddress(command) && !token(board, 1).empty()) {
        std::string error;
        std::string note;
        const auto address = addressForToken(board.program, token(board, 1), error, &note);
        if (!address) {
            out(board) << error << '\n';
            resumeMonitor(board);
            return 1;
        }
        if (!note.empty()) out(board) << note << '\n';
        board.shell.tokens[1] = *address;
    }
    if (command == "b" && !token(board, 1).empty() && !placeBreakpointOnInstruction(board)) return 1;
    // The program runs once the monitor has read the line. A refused command is back in the command
    // loop at once, which ends this again before any input is asked for.
    if (startsUserProgram(command)) board.bridge.userProgramRunning = true;
    if (command == "?")
        help(board);
    else if (command == "R")
        reset(board);
    else if (command == "C")
        clearUserArea(board);
    else if (command == "L")
        toggleLogging(board);
    else if (command == "S")
        loadUserProgram(board);
    else if (command == "s")
        forwardSend(board);
    else if (command == "g")
        forwardGo(board);
    else if (command == "m")
        forwardModify(board);
    else
        forwardFirstArgument(board);
    return board.run.stopped ? 0 : 1;
}

}  // namespace ferrox
