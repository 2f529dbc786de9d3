/*
 * Drives one debug session over a board. Launch brings the monitor to its prompt, loads the
 * program with its S command, optionally prepares a log with L, then types a g line and
 * single-steps until the program's first instruction is about to run. The goal setters only record
 * a goal and set the state; resume then works towards it in budgeted slices through runForward.
 * Stepping back and reverse continue go through the history, and every edit of registers, flags or
 * memory ends in changedByHand, which drops the history after the current time.
 */
#include "debugger/debug_engine.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <utility>

#include "board/address_names.h"
#include "board/console_bridge.h"
#include "board/exit_status.h"
#include "board/instruction_starts.h"
#include "board/run_limits.h"
#include "core/code_map.h"
#include "core/hex_text.h"
#include "core/instruction_cycle.h"
#include "debugger/debug_session.h"
#include "debugger/expression.h"

namespace ferrox::debugger {
namespace {

// Runs the monitor (not the program) until it waits for a command line again.
bool runMonitorCommand(DebugSession& s, const std::string& line) {
    typeLine(s, line);
    runSteps(*s.board, 50'000'000);
    // The command counts as done only when the run stopped because typed input ran out, that is
    // when the monitor asks for a line again; the stop flag is cleared so the next run does not
    // begin as stopped.
    const bool waits = s.board->run.stopped && s.input.starved;
    s.board->run.stopped = false;
    return waits;
}

}  // namespace

void EndSession::operator()(DebugSession* session) const noexcept {
    // A log set aside below the frontier is swapped back into the board first, so the close below
    // reaches it.
    if (session && isOpen(session->parkedLog)) std::swap(session->board->trace.log, session->parkedLog);
    if (session && isOpen(session->board->trace.log)) closeLog(session->board->trace.log);
    delete session;
}

Session launch(const LaunchOptions& options, std::string& error) {
    Session s(new DebugSession);
    s->options = options;
    s->history.bound = options.history;
    s->board = std::make_unique<Board>(Console{s->in, s->out, false, false, true});
    Board& b = *s->board;
    b.machine.cpu.console = &b.console.out;  // the processor's own lines are the program's output
    b.settings.sharedFolders = options.sharedFolders;
    b.machine.monitorImage = options.monitorImage;  // empty: looked for as ferrox looks for it
    if (!startBoard(b)) {
        error = "the monitor image could not be read (kernrom.obj, or the one given)";
        return nullptr;
    }
    // The monitor's start-up, to its first prompt; what it prints is not the program's.
    runSteps(b, 50'000'000);
    b.run.stopped = false;
    // Loading fails when the monitor did not come back to its prompt, named no program, or marked
    // no program code.
    if (!runMonitorCommand(*s, "S " + options.objectFile) || b.trace.programName.empty() ||
        b.code.program.none()) {
        std::string said = takeOutput(*s);
        // When the monitor printed ERROR, the error is that text up to the end of its line;
        // otherwise a generic line names the file.
        const std::size_t line = said.find("ERROR");
        error = line == std::string::npos ? "the program " + options.objectFile + " could not be loaded"
                                          : said.substr(line, said.find('\n', line) - line);
        return nullptr;
    }
    std::optional<uint16_t> start = b.program.start;
    if (!options.start.empty()) {
        std::string why;
        // The start is resolved as g resolves its argument, to hex digits and then a value that
        // must fit 16 bits.
        const auto digits = addressForToken(b.program, options.start, why);
        const auto value = digits ? hex::value(*digits) : std::nullopt;
        if (!value || *value > 0xFFFF) {
            error = why.empty() ? "no such start: " + options.start : why;
            return nullptr;
        }
        start = uint16_t(*value);
    }
    if (!start) {
        error = "the program names no start (END START) and none was given";
        return nullptr;
    }
    s->start = *start;
    if (options.writeLog && !runMonitorCommand(*s, options.logName.empty() ? "L" : "L " + options.logName)) {
        error = "logging could not be prepared";
        return nullptr;
    }
    // Drops the monitor's output so far, so takeOutput returns only what the program prints.
    takeOutput(*s);
    for (const std::string& line : options.input) typeLine(*s, line);
    // g, as typed at the prompt, then on to the program's first instruction.
    s->input.lines.insert(s->input.lines.begin() + std::ptrdiff_t(s->input.line),
                          TypedLine{"g " + hex::text(s->start, 4) + "\n", s->input.starves});
    // The g line goes in at the current read position, ahead of any given input, so the monitor
    // reads it first; then steps one at a time, at most ten million, until the user program runs
    // with PC at the start.
    for (int steps = 0; steps < 10'000'000 && !b.run.stopped; ++steps)
        if (b.bridge.userProgramRunning && b.machine.cpu.PC == s->start)
            break;
        else
            step(b);
    if (!(b.bridge.userProgramRunning && b.machine.cpu.PC == s->start)) {
        error = "the program did not start at " + hex::text(s->start, 4);
        return nullptr;
    }
    // Frame 0 is the program's own: entered at the start, with no return slot.
    s->calls.frames.push_back({.entry = s->start, .pc = s->start});
    s->instructionStarts = instructionStarts(b.program, b.machine.cpu);
    s->time = 0;
    s->frontier = 0;
    // The snapshot at time 0 is the earliest point stepping back can reach.
    takeSnapshot(s->history, b, s->input, s->calls, 0);
    if (options.stopOnEntry) {
        stopWith(*s, StopReason::Entry);
        // Marks the breakpoint at the entry as already looked at, so continuing from the entry
        // stop does not stop there again at once.
        s->checkedAt = 0;
    } else {
        s->state = SessionState::Running;
        s->goal = {GoalKind::Continue};
    }
    return s;
}

const Board& board(const DebugSession& session) { return *session.board; }
SessionState state(const DebugSession& session) { return session.state; }
const StopInfo& lastStop(const DebugSession& session) { return session.stop; }
int exitStatus(const DebugSession& session) { return session.exitStatus; }
uint64_t instructionsRun(const DebugSession& session) { return session.time; }
const ProgramListing& program(const DebugSession& session) { return session.board->program; }

SessionState resume(DebugSession& s, uint64_t budget) {
    if (s.state != SessionState::Running) return s.state;
    // The budget counts instructions of time; runForward may stop sooner at a stop, the end or a
    // wait for input.
    const uint64_t until = s.time + budget;
    runForward(s, until, Mode::Live);
    return s.state;
}

namespace {

void setGoal(DebugSession& s, Goal goal) {
    if (s.state == SessionState::Ended) return;
    goal.from = s.time;
    s.goal = goal;
    // A goal set while the program waits for a line keeps it waiting; typeLine switches to Running
    // once a line arrives.
    if (s.state != SessionState::WaitingForLine) s.state = SessionState::Running;
}

}  // namespace

void continueRun(DebugSession& s) { setGoal(s, {GoalKind::Continue}); }
void stepIn(DebugSession& s) { setGoal(s, {GoalKind::StepIn}); }

void stepOver(DebugSession& s) {
    const Cpu& cpu = cpuOf(s);
    // Only a call is stepped over; any other instruction is a single step in.
    if (!isCall(peek(cpu, cpu.PC))) return stepIn(s);
    // With S at $7F00, stackAbove is $7EFF; the call pushes its return address, leaving S at
    // $7EFE, and the return brings S back to $7F00, above $7EFF, which ends the goal.
    setGoal(s, {.kind = GoalKind::StepOver, .stackAbove = uint16_t(cpu.S - 1), .depth = 0});
}

void stepOut(DebugSession& s) {
    const std::vector<Frame> frames = callStack(s);
    // With frame 0 alone there is nothing to return from, so stepping out continues; otherwise it
    // is done once S passes above the innermost frame's return slot.
    if (frames.size() < 2) return continueRun(s);
    setGoal(s, {.kind = GoalKind::StepOut, .stackAbove = frames[0].stackSlot, .depth = 1});
}

void runTo(DebugSession& s, uint16_t address) { setGoal(s, {.kind = GoalKind::RunTo, .address = address}); }

void pause(DebugSession& s) {
    if (s.state == SessionState::Running || s.state == SessionState::WaitingForLine)
        stopWith(s, StopReason::Pause);
}

void stepBack(DebugSession& s) {
    if (s.state == SessionState::Ended) return;
    // At the oldest time the history holds there is nothing earlier, so it stops in place with a
    // note.
    if (s.time <= oldestReachable(s)) {
        stopWith(s, StopReason::Step, "the history begins here");
        return;
    }
    travelTo(s, s.time - 1);
    stopWith(s, StopReason::Step);
}

void reverseContinue(DebugSession& s) {
    if (s.state == SessionState::Ended) return;
    searchBackwards(s);
}

std::vector<PlacedBreakpoint> setBreakpoints(DebugSession& s, std::vector<Breakpoint> wanted) {
    std::vector<PlacedBreakpoint> placed;
    s.breakpoints.clear();
    // The stop marks are rebuilt from only the breakpoints placed below.
    s.breakAt.reset();
    for (Breakpoint& bp : wanted) {
        PlacedBreakpoint p;
        // A refused breakpoint still gets an entry with placed false and its note, so the answer
        // holds one entry per wanted breakpoint, in order.
        const auto place =
            breakpointPlace(s.instructionStarts, bp.address, s.board->code.program[bp.address], p.note);
        if (!place) {
            placed.push_back(p);
            continue;
        }
        bp.address = *place;
        // Ids come from the counter watchpoints also draw on.
        bp.id = s.nextId++;
        bp.hits = 0;
        p.placed = true;
        p.id = bp.id;
        p.address = bp.address;
        s.breakAt.set(bp.address);
        s.breakpoints.push_back(bp);
        placed.push_back(p);
    }
    // Tells the run that what its marks are made from has changed.
    ++s.markSourceChanges;
    s.checkedAt = s.time;  // a breakpoint just set where the program stands does not stop it at once
    return placed;
}

std::vector<int> setWatchpoints(DebugSession& s, std::vector<Watchpoint> watchpoints) {
    std::vector<int> ids;
    for (Watchpoint& w : watchpoints) {
        w.id = s.nextId++;
        // Any size other than 2 becomes 1.
        w.size = w.size == 2 ? 2 : 1;
        ids.push_back(w.id);
    }
    s.watchpoints = std::move(watchpoints);
    // One value slot per watchpoint, kept the same length as the list.
    s.watchedBefore.assign(s.watchpoints.size(), 0);
    return ids;
}

std::vector<Frame> callStack(const DebugSession& s) { return activeFrames(s.calls, s.board->machine.cpu); }

namespace {

// A change made by hand: the future the history knew no longer follows from it.
void changedByHand(DebugSession& s) {
    dropAfter(s.history, s.time);
    s.frontier = s.time;
    settleFrontier(s);
}

}  // namespace

bool setRegister(DebugSession& s, std::string_view name, uint32_t value) {
    Cpu& cpu = cpuOf(s);
    std::string n;
    // Names are matched without regard to case; each value is cut to the register's width, so
    // 0x1234 given for A sets 0x34.
    for (char c : name) n.push_back(char(std::toupper(static_cast<unsigned char>(c))));
    if (n == "A")
        cpu.A = uint8_t(value);
    else if (n == "B")
        cpu.B = uint8_t(value);
    else if (n == "D")
        setD(cpu, uint16_t(value));
    else if (n == "X")
        cpu.X = uint16_t(value);
    else if (n == "Y")
        cpu.Y = uint16_t(value);
    else if (n == "U")
        cpu.U = uint16_t(value);
    else if (n == "S")
        cpu.S = uint16_t(value);
    else if (n == "PC")
        cpu.PC = uint16_t(value);
    else if (n == "DP")
        cpu.DP = uint8_t(value);
    else if (n == "CC")
        unpackCC(cpu, uint8_t(value));
    else
        return false;
    changedByHand(s);
    return true;
}

bool setFlag(DebugSession& s, char flag, bool value) {
    const std::string_view flags = "EFHINZVC";
    // The letters follow CC from bit 7 down: 'z' is at index 5, so its mask is 0x80 >> 5 = 0x04.
    const std::size_t bit = flags.find(char(std::toupper(static_cast<unsigned char>(flag))));
    if (bit == std::string_view::npos) return false;
    Cpu& cpu = cpuOf(s);
    const uint8_t mask = uint8_t(0x80 >> bit);
    unpackCC(cpu, uint8_t(value ? packCC(cpu) | mask : packCC(cpu) & ~mask));
    changedByHand(s);
    return true;
}

void writeMemory(DebugSession& s, uint16_t address, const std::vector<uint8_t>& bytes) {
    // The address wraps at 16 bits: three bytes written at $FFFF go to $FFFF, $0000 and $0001.
    for (std::size_t k = 0; k < bytes.size(); ++k) write8(cpuOf(s), uint16_t(address + k), bytes[k]);
    changedByHand(s);
}

void typeLine(DebugSession& s, std::string line) {
    if (!line.ends_with('\n')) line.push_back('\n');
    s.input.lines.push_back({std::move(line), s.input.starves});
    // A line that arrives while the program waits resumes the pending goal, or stops when none was
    // set.
    if (s.state == SessionState::WaitingForLine)
        s.state = s.goal.kind == GoalKind::None ? SessionState::Stopped : SessionState::Running;
}

std::string takeOutput(DebugSession& s) { return std::exchange(s.output.text, {}); }
std::string takeLogMessages(DebugSession& s) { return std::exchange(s.logMessages, {}); }

uint64_t oldestReachable(const DebugSession& s) {
    // With no snapshots the history reaches only the current time.
    return s.history.snapshots.empty() ? s.time : s.history.snapshots.front().time;
}
std::size_t historyBytes(const DebugSession& s) { return historyBytes(s.history); }

bool startsInstruction(const DebugSession& s, uint16_t address) {
    // The binary search relies on instructionStarts being kept sorted.
    return std::binary_search(s.instructionStarts.begin(), s.instructionStarts.end(), address);
}

}  // namespace ferrox::debugger
