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
#include "debugger/expression.h"

namespace ferrox::debugger {

enum class GoalKind : uint8_t { None, Continue, StepIn, StepOver, StepOut, RunTo };

struct Goal {
    GoalKind kind = GoalKind::None;
    uint16_t address = 0;     // RunTo
    uint16_t stackAbove = 0;  // StepOver, StepOut: done once S is above this
    int depth = 0;            // StepOver, StepOut: calls not yet returned from
    uint64_t from = 0;        // the time the goal was set
};

// How a run forward goes: live (the user's run: breakpoints, watchpoints, goals), a replay (to a
// known instant, stopping at nothing), or a search backwards (a replay that notes every hit).
enum class Mode : uint8_t { Live, Replay, Search };

struct DebugSession {
    SessionInput input;
    SessionOutput output;
    std::istream in{&input};
    std::ostream out{&output};
    std::unique_ptr<Board> board;
    LaunchOptions options;

    SessionState state = SessionState::Stopped;
    StopInfo stop;
    Goal goal;
    int exitStatus = 0;
    uint16_t start = 0;

    uint64_t time = 0;                // instructions run since the program's first
    uint64_t frontier = 0;            // the furthest time reached: below it, the output was shown already
    uint64_t checkedAt = UINT64_MAX;  // the time the breakpoint at PC was last looked at
    CallStack calls;
    History history;
    ExecutionLog parkedLog;  // the log, set aside while the run is below the frontier

    std::vector<Breakpoint> breakpoints;
    std::bitset<0x10000> breakAt;
    std::vector<Watchpoint> watchpoints;
    std::vector<uint16_t> watchedBefore;  // each watched cell's value before the instruction
    int nextId = 1;
    std::string logMessages;

    // The marks of the run loop, as last made: calls and unsupported codes in the known code.
    std::bitset<0x10000> callAt, unsupportedAt;
    uint32_t codeMarksFor = UINT32_MAX;
    bool codeMarksMade = false;
    // What the marks handed to the run loop were made from.
    Mode marksMode = Mode::Live;
    uint32_t marksBreakpoints = 0, breakpointChanges = 0;
    int32_t marksTarget = -1;

    // Search: the last hit found, before `searchUntil`.
    uint64_t searchUntil = 0;
    std::optional<uint64_t> lastHit;
    StopInfo lastHitStop;

    std::vector<uint16_t> instructionStarts;  // sorted
};

namespace {

Cpu& cpuOf(DebugSession& s) { return s.board->machine.cpu; }

// The row of the instruction table that runs a decoded code; null for a code no row runs.
const Instruction* instructionOf(const DecodedInstruction& d) {
    if (!isAccepted(d.code)) return nullptr;
    const CodeParts parts = splitCode(d.code);
    const CodeEntry& e = kCodeMap[parts.page][parts.opcode];
    return e.row < 0 ? nullptr : &kInstructions[std::size_t(e.row)];
}

DecodedInstruction peek(const Cpu& cpu, uint16_t at) {
    Cpu probe = cpu;
    probe.PC = at;
    return decodeInstruction(probe);
}

bool isCall(const DecodedInstruction& d) {
    const Instruction* in = instructionOf(d);
    return in && in->semantics.flow == Flow::Call;
}

// A transfer to an address the program computed: how a subroutine returns, by RTS or its own way
// (PULS PC, JMP ,Y, TFR X,PC). A branch or a jump to a fixed address is the subroutine's own flow.
bool returnsSomewhere(const DecodedInstruction& d) {
    const Instruction* in = instructionOf(d);
    if (!in) return false;
    constexpr uint8_t kPcInList = 0x80;
    constexpr uint8_t kPcRegister = 0x5;
    switch (in->semantics.flow) {
        case Flow::Return:
        case Flow::ReturnFromInterrupt: return true;
        case Flow::Pull: return (d.postbyte & kPcInList) != 0;
        case Flow::Exchange:
        case Flow::Transfer: return (d.postbyte & 0xF) == kPcRegister || (d.postbyte >> 4) == kPcRegister;
        case Flow::Jump: {
            const CodeParts parts = splitCode(d.code);
            return kCodeMap[parts.page][parts.opcode].mode == AddressMode::Indexed;
        }
        default: return false;
    }
}

// The calls and the codes the board does not run, wherever the known code holds them. A mark on a
// byte that is not an instruction's first costs nothing: the run never stops there.
void makeCodeMarks(DebugSession& s) {
    const Board& b = *s.board;
    if (s.codeMarksMade && s.codeMarksFor == b.code.changes) return;
    s.callAt.reset();
    s.unsupportedAt.reset();
    for (uint32_t a = 0; a < 0x10000; ++a) {
        if (!b.code.program[a] && !b.code.monitor[a]) continue;
        const DecodedInstruction d = peek(b.machine.cpu, uint16_t(a));
        if (!isAccepted(d.code))
            s.unsupportedAt.set(a);
        else if (isCall(d))
            s.callAt.set(a);
    }
    s.codeMarksFor = b.code.changes;
    s.codeMarksMade = true;
    ++s.breakpointChanges;  // the marks handed over must be remade
}

void handMarks(DebugSession& s, Mode mode, int32_t target) {
    makeCodeMarks(s);
    DebugMarks& marks = s.board->debug;
    const uint32_t breakpoints = s.breakpointChanges;
    if (marks.active && mode == s.marksMode && breakpoints == s.marksBreakpoints && target == s.marksTarget)
        return;
    marks.before = s.callAt | s.unsupportedAt;
    if (mode != Mode::Replay) marks.before |= s.breakAt;
    if (target >= 0) marks.before.set(std::size_t(target));
    // A call goes by with its frame noted, unless something else is to be looked at there.
    marks.passing = s.callAt & ~s.unsupportedAt;
    if (mode != Mode::Replay) marks.passing &= ~s.breakAt;
    if (target >= 0) marks.passing.reset(std::size_t(target));
    marks.debugger = &s;
    marks.afterPassingStep = [](void* session, uint16_t at) {
        auto& d = *static_cast<DebugSession*>(session);
        noteCall(d.calls, d.board->machine.cpu, at);
    };
    marks.active = true;
    ++marks.changes;
    s.marksMode = mode;
    s.marksBreakpoints = breakpoints;
    s.marksTarget = target;
}

// Below the frontier the run repeats what was shown: its output is not shown again and its log is not
// written again.
void settleFrontier(DebugSession& s) {
    const bool repeating = s.time < s.frontier;
    s.output.muted = repeating;
    Trace& trace = s.board->trace;
    if (repeating && isOpen(trace.log)) std::swap(trace.log, s.parkedLog);
    if (!repeating && isOpen(s.parkedLog)) std::swap(trace.log, s.parkedLog);
    if (s.time > s.frontier) s.frontier = s.time;
}

void takeSnapshotIfDue(DebugSession& s) {
    auto& snaps = s.history.snapshots;
    if (!snaps.empty() && s.time < snaps.back().time + s.history.bound.snapshotInterval) return;
    takeSnapshot(s.history, *s.board, s.input, s.calls, s.time);
}

uint64_t nextSnapshotTime(const DebugSession& s) {
    const auto& snaps = s.history.snapshots;
    return snaps.empty() ? s.time : snaps.back().time + s.history.bound.snapshotInterval;
}

void stopWith(DebugSession& s, StopReason reason, std::string text = {}, std::vector<int> ids = {}) {
    s.state = SessionState::Stopped;
    s.stop = StopInfo{reason, std::move(text), std::move(ids)};
    s.goal = {};
}

void end(DebugSession& s, int status) {
    s.state = SessionState::Ended;
    s.exitStatus = status;
    s.goal = {};
    s.board->debug.active = false;
    s.output.muted = false;
}

std::string nameOf(const DebugSession& s, uint16_t address) {
    const auto labels = s.board->program.labels.equal_range(address);
    if (labels.first != labels.second) return labels.first->second;
    return hex::text(address, 4);
}

// A log message with each {expression} replaced by its value (hexadecimal, as the board shows values).
std::string expandLogMessage(const DebugSession& s, const std::string& message) {
    std::string text;
    for (std::size_t k = 0; k < message.size(); ++k) {
        const std::size_t close = message.find('}', k);
        if (message[k] != '{' || close == std::string::npos) {
            text.push_back(message[k]);
            continue;
        }
        std::string error;
        const auto v =
            evaluate(message.substr(k + 1, close - k - 1), s.board->machine.cpu, s.board->program, error);
        text += v ? (*v >= 0 && *v <= 0xFF     ? "$" + hex::text(uint32_t(*v), 2)
                     : *v >= 0 && *v <= 0xFFFF ? "$" + hex::text(uint32_t(*v), 4)
                                               : std::to_string(*v))
                  : "<" + error + ">";
        k = close;
    }
    return text;
}

bool conditionHolds(const DebugSession& s, const Breakpoint& bp) {
    if (bp.condition.empty()) return true;
    std::string error;
    const auto v = evaluate(bp.condition, s.board->machine.cpu, s.board->program, error);
    return !v || *v != 0;  // a condition that cannot be read stops, so that the user sees it
}

// The breakpoints at PC, looked at once per instant. True when the run is to stop there.
bool breakpointStops(DebugSession& s, Mode mode) {
    const uint16_t pc = cpuOf(s).PC;
    if (!s.breakAt[pc] || s.checkedAt == s.time) return false;
    s.checkedAt = s.time;
    std::vector<int> ids;
    for (Breakpoint& bp : s.breakpoints) {
        if (bp.address != pc || !conditionHolds(s, bp)) continue;
        if (mode == Mode::Search) {
            if (bp.logMessage.empty()) ids.push_back(bp.id);
            continue;
        }
        ++bp.hits;
        if (bp.hits < bp.hitCount) continue;
        if (!bp.logMessage.empty()) {
            s.logMessages += expandLogMessage(s, bp.logMessage) + "\n";
            continue;
        }
        ids.push_back(bp.id);
    }
    if (ids.empty()) return false;
    if (mode == Mode::Search) {
        if (s.time < s.searchUntil) s.lastHit = s.time, s.lastHitStop = {StopReason::Breakpoint, {}, ids};
        return false;
    }
    stopWith(s, StopReason::Breakpoint, {}, std::move(ids));
    return true;
}

std::string describeWatch(const DebugSession& s, const Watchpoint& w, uint16_t before, uint16_t after) {
    const int digits = w.size == 1 ? 2 : 4;
    return nameOf(s, w.address) + ": $" + hex::text(before, digits) + " -> $" + hex::text(after, digits);
}

uint16_t watchedValue(const Cpu& cpu, const Watchpoint& w) {
    return w.size == 1 ? read8(cpu, w.address) : read16(cpu, w.address);
}

// One instruction by the board's whole step, with what the debugger must see of it: a call, the cells
// it touched, a code the board does not run.
void oneInstruction(DebugSession& s, Mode mode) {
    Cpu& cpu = cpuOf(s);
    const uint16_t at = cpu.PC;
    const DecodedInstruction d = peek(cpu, at);
    const StacksBefore stacks{cpu.S, cpu.U};
    const bool watching = mode != Mode::Replay && !s.watchpoints.empty();
    if (!isAccepted(d.code)) s.output.lineSoFar.clear();  // the processor's line is to be the stop's text
    if (watching)
        for (std::size_t k = 0; k < s.watchpoints.size(); ++k)
            s.watchedBefore[k] = watchedValue(cpu, s.watchpoints[k]);
    step(*s.board);
    ++s.time;
    if (isCall(d)) {
        noteCall(s.calls, cpu, at);
        ++s.goal.depth;
    } else if (returnsSomewhere(d)) {
        --s.goal.depth;
    }
    if (mode == Mode::Live && !isAccepted(d.code)) {
        stopWith(s, StopReason::Unsupported, s.output.lastLine);
        return;
    }
    if (!watching) return;
    const MemoryAccess access = accessesOf(d, stacks, cpu);
    std::vector<int> ids;
    std::string text;
    for (std::size_t k = 0; k < s.watchpoints.size(); ++k) {
        const Watchpoint& w = s.watchpoints[k];
        if (!touches(access, w)) continue;
        ids.push_back(w.id);
        if (!text.empty()) text += ", ";
        text += describeWatch(s, w, s.watchedBefore[k], watchedValue(cpu, w));
    }
    if (ids.empty()) return;
    if (mode == Mode::Search) {
        if (s.time < s.searchUntil) s.lastHit = s.time, s.lastHitStop = {StopReason::Watchpoint, text, ids};
        return;
    }
    stopWith(s, StopReason::Watchpoint, std::move(text), std::move(ids));
}

// After a step or a burst: the run may have ended, or the program may wait for its line.
bool runEnded(DebugSession& s, Mode mode) {
    Board& b = *s.board;
    if (b.run.stopped && s.input.starved) {
        b.run.stopped = false;  // only the line is missing: the run waits for it
        // Run again from the past, the read finds no line where it found none before; the line typed
        // then is there for the next read.
        if (mode == Mode::Live && !lineReady(s.input)) {
            s.state = SessionState::WaitingForLine;
            return true;
        }
        return false;
    }
    if (b.run.stopped) {
        end(s, b.run.exitStatus);
        return true;
    }
    if (!b.bridge.userProgramRunning) {
        end(s, exit_status::kEnded);
        return true;
    }
    if (s.options.maxSteps && s.time >= s.options.maxSteps && mode == Mode::Live) {
        b.settings.maxSteps = s.options.maxSteps;
        reportStepLimit(b);
        end(s, exit_status::kStepLimit);
        return true;
    }
    return false;
}

// Whether the goal is reached with the processor where it stands now.
bool goalReached(DebugSession& s) {
    const Cpu& cpu = cpuOf(s);
    switch (s.goal.kind) {
        case GoalKind::StepIn: return s.time > s.goal.from;
        // Back in the caller: every call since has returned, however it returned (past an inline
        // string, by JMP ,Y), and the return address is off the stack. A subroutine that pulls its
        // return address early is not back until it returns.
        case GoalKind::StepOver:
        case GoalKind::StepOut: return s.time > s.goal.from && s.goal.depth <= 0 && cpu.S > s.goal.stackAbove;
        case GoalKind::RunTo: return s.time > s.goal.from && cpu.PC == s.goal.address;
        default: return false;
    }
}

bool stepsOneByOne(const DebugSession& s, Mode mode) {
    if (mode != Mode::Replay && !s.watchpoints.empty()) return true;
    return mode == Mode::Live && (s.goal.kind == GoalKind::StepIn || s.goal.kind == GoalKind::StepOver ||
                                  s.goal.kind == GoalKind::StepOut);
}

// Runs forward until `until` (the time), a stop, the end, or a wait for input. False when it stopped
// before `until` for one of those.
bool runForward(DebugSession& s, uint64_t until, Mode mode) {
    Board& b = *s.board;
    while (s.time < until) {
        if (mode == Mode::Live) {
            settleFrontier(s);
            takeSnapshotIfDue(s);
            if (breakpointStops(s, mode)) return false;
            if (goalReached(s)) {
                stopWith(s, s.goal.kind == GoalKind::RunTo ? StopReason::Goto : StopReason::Step);
                return false;
            }
        } else if (mode == Mode::Search) {
            breakpointStops(s, mode);
        }
        const uint16_t pc = cpuOf(s).PC;
        const bool oneByOne = stepsOneByOne(s, mode);
        // A call is taken by the run loop itself (the marks' passing steps); anything else marked here
        // is looked at one instruction at a time.
        const bool passes =
            s.callAt[pc] && !s.breakAt[pc] && !s.unsupportedAt[pc] && s.goal.kind != GoalKind::RunTo;
        if (oneByOne || (!passes && (b.debug.before[pc] || s.unsupportedAt[pc]))) {
            oneInstruction(s, mode);
            if (runEnded(s, mode) || (mode == Mode::Live && s.state == SessionState::Stopped)) return false;
            continue;
        }
        uint64_t limit = until - s.time;
        if (mode == Mode::Live) {
            limit = std::min(limit, nextSnapshotTime(s) - s.time);
            if (s.time < s.frontier) limit = std::min(limit, s.frontier - s.time);
            if (s.options.maxSteps) limit = std::min(limit, s.options.maxSteps - s.time);
            if (limit == 0) limit = 1;
        }
        handMarks(s, mode,
                  s.goal.kind == GoalKind::RunTo && mode == Mode::Live ? int32_t(s.goal.address) : -1);
        b.debug.reached = false;
        s.time += runSteps(b, limit);
        if (runEnded(s, mode)) return false;
    }
    if (mode == Mode::Live) settleFrontier(s);
    return true;
}

// Puts the board where the run stood at `time`, which the history must reach.
void travelTo(DebugSession& s, uint64_t time) {
    const Snapshot* from = snapshotAtOrBefore(s.history, time);
    if (!from) return;
    restoreSnapshot(*from, *s.board, s.input, s.calls);
    s.time = from->time;
    s.output.muted = true;
    if (isOpen(s.board->trace.log)) std::swap(s.board->trace.log, s.parkedLog);
    runForward(s, time, Mode::Replay);
    s.output.muted = false;
    settleFrontier(s);
    s.checkedAt = s.time;  // arriving at a breakpoint is not hitting it
}

void searchBackwards(DebugSession& s) {
    const uint64_t now = s.time;
    uint64_t windowEnd = now;
    for (;;) {
        const Snapshot* from = windowEnd == 0 ? nullptr : snapshotAtOrBefore(s.history, windowEnd - 1);
        if (!from) break;
        const uint64_t windowStart = from->time;
        restoreSnapshot(*from, *s.board, s.input, s.calls);
        s.time = windowStart;
        s.output.muted = true;
        if (isOpen(s.board->trace.log)) std::swap(s.board->trace.log, s.parkedLog);
        s.checkedAt = UINT64_MAX;
        s.searchUntil = now;
        s.lastHit.reset();
        runForward(s, windowEnd, Mode::Search);
        if (s.lastHit) {
            const StopInfo hit = s.lastHitStop;
            travelTo(s, *s.lastHit);
            stopWith(s, hit.reason, hit.text, hit.breakpointIds);
            return;
        }
        windowEnd = windowStart;
    }
    travelTo(s, oldestReachable(s));
    stopWith(s, StopReason::Step, "the history begins here");
}

// Runs the monitor (not the program) until it waits for a command line again.
bool runMonitorCommand(DebugSession& s, const std::string& line) {
    typeLine(s, line);
    runSteps(*s.board, 50'000'000);
    const bool waits = s.board->run.stopped && s.input.starved;
    s.board->run.stopped = false;
    return waits;
}

}  // namespace

void EndSession::operator()(DebugSession* session) const noexcept {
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
    if (!runMonitorCommand(*s, "S " + options.objectFile) || b.trace.programName.empty() ||
        b.code.program.none()) {
        std::string said = takeOutput(*s);
        const std::size_t line = said.find("ERROR");
        error = line == std::string::npos ? "the program " + options.objectFile + " could not be loaded"
                                          : said.substr(line, said.find('\n', line) - line);
        return nullptr;
    }
    std::optional<uint16_t> start = b.program.start;
    if (!options.start.empty()) {
        std::string why;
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
    takeOutput(*s);
    for (const std::string& line : options.input) typeLine(*s, line);
    // g, as typed at the prompt, then on to the program's first instruction.
    s->input.lines.insert(s->input.lines.begin() + std::ptrdiff_t(s->input.line),
                          TypedLine{"g " + hex::text(s->start, 4) + "\n", s->input.starves});
    for (int steps = 0; steps < 10'000'000 && !b.run.stopped; ++steps)
        if (b.bridge.userProgramRunning && b.machine.cpu.PC == s->start)
            break;
        else
            step(b);
    if (!(b.bridge.userProgramRunning && b.machine.cpu.PC == s->start)) {
        error = "the program did not start at " + hex::text(s->start, 4);
        return nullptr;
    }
    s->calls.frames.push_back({.entry = s->start, .pc = s->start});
    s->instructionStarts = instructionStarts(b.program, b.machine.cpu);
    s->time = 0;
    s->frontier = 0;
    takeSnapshot(s->history, b, s->input, s->calls, 0);
    if (options.stopOnEntry) {
        stopWith(*s, StopReason::Entry);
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
    const uint64_t until = s.time + budget;
    runForward(s, until, Mode::Live);
    return s.state;
}

namespace {

void setGoal(DebugSession& s, Goal goal) {
    if (s.state == SessionState::Ended) return;
    goal.from = s.time;
    s.goal = goal;
    if (s.state != SessionState::WaitingForLine) s.state = SessionState::Running;
}

}  // namespace

void continueRun(DebugSession& s) { setGoal(s, {GoalKind::Continue}); }
void stepIn(DebugSession& s) { setGoal(s, {GoalKind::StepIn}); }

void stepOver(DebugSession& s) {
    const Cpu& cpu = cpuOf(s);
    if (!isCall(peek(cpu, cpu.PC))) return stepIn(s);
    setGoal(s, {.kind = GoalKind::StepOver, .stackAbove = uint16_t(cpu.S - 1), .depth = 0});
}

void stepOut(DebugSession& s) {
    const std::vector<Frame> frames = callStack(s);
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
    s.breakAt.reset();
    for (Breakpoint& bp : wanted) {
        PlacedBreakpoint p;
        const auto place =
            breakpointPlace(s.instructionStarts, bp.address, s.board->code.program[bp.address], p.note);
        if (!place) {
            placed.push_back(p);
            continue;
        }
        bp.address = *place;
        bp.id = s.nextId++;
        bp.hits = 0;
        p.placed = true;
        p.id = bp.id;
        p.address = bp.address;
        s.breakAt.set(bp.address);
        s.breakpoints.push_back(bp);
        placed.push_back(p);
    }
    ++s.breakpointChanges;
    s.checkedAt = s.time;  // a breakpoint just set where the program stands does not stop it at once
    return placed;
}

std::vector<int> setWatchpoints(DebugSession& s, std::vector<Watchpoint> watchpoints) {
    std::vector<int> ids;
    for (Watchpoint& w : watchpoints) {
        w.id = s.nextId++;
        w.size = w.size == 2 ? 2 : 1;
        ids.push_back(w.id);
    }
    s.watchpoints = std::move(watchpoints);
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
    const std::size_t bit = flags.find(char(std::toupper(static_cast<unsigned char>(flag))));
    if (bit == std::string_view::npos) return false;
    Cpu& cpu = cpuOf(s);
    const uint8_t mask = uint8_t(0x80 >> bit);
    unpackCC(cpu, uint8_t(value ? packCC(cpu) | mask : packCC(cpu) & ~mask));
    changedByHand(s);
    return true;
}

void writeMemory(DebugSession& s, uint16_t address, const std::vector<uint8_t>& bytes) {
    for (std::size_t k = 0; k < bytes.size(); ++k) write8(cpuOf(s), uint16_t(address + k), bytes[k]);
    changedByHand(s);
}

void typeLine(DebugSession& s, std::string line) {
    if (!line.ends_with('\n')) line.push_back('\n');
    s.input.lines.push_back({std::move(line), s.input.starves});
    if (s.state == SessionState::WaitingForLine)
        s.state = s.goal.kind == GoalKind::None ? SessionState::Stopped : SessionState::Running;
}

std::string takeOutput(DebugSession& s) { return std::exchange(s.output.text, {}); }
std::string takeLogMessages(DebugSession& s) { return std::exchange(s.logMessages, {}); }

uint64_t oldestReachable(const DebugSession& s) {
    return s.history.snapshots.empty() ? s.time : s.history.snapshots.front().time;
}
std::size_t historyBytes(const DebugSession& s) { return historyBytes(s.history); }

bool startsInstruction(const DebugSession& s, uint16_t address) {
    return std::binary_search(s.instructionStarts.begin(), s.instructionStarts.end(), address);
}

}  // namespace ferrox::debugger
