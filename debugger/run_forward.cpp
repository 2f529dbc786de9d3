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

// The row of the instruction table that runs a decoded code; null for a code no row runs.
const Instruction* instructionOf(const DecodedInstruction& d) {
    if (!isAccepted(d.code)) return nullptr;
    const CodeParts parts = splitCode(d.code);
    const CodeEntry& e = kCodeMap[parts.page][parts.opcode];
    return e.row < 0 ? nullptr : &kInstructions[std::size_t(e.row)];
}

}  // namespace

DecodedInstruction peek(const Cpu& cpu, uint16_t at) {
    Cpu probe = cpu;
    probe.PC = at;
    return decodeInstruction(probe);
}

bool isCall(const DecodedInstruction& d) {
    const Instruction* in = instructionOf(d);
    return in && in->semantics.flow == Flow::Call;
}

namespace {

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
    ++s.markSourceChanges;  // the marks handed over must be remade
}

void handMarks(DebugSession& s, Mode mode, int32_t target) {
    makeCodeMarks(s);
    DebugMarks& marks = s.board->debug;
    const uint32_t sources = s.markSourceChanges;
    if (marks.active && mode == s.marksMode && sources == s.marksMadeFrom && target == s.marksTarget) return;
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
    s.marksMadeFrom = sources;
    s.marksTarget = target;
}

}  // namespace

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

namespace {

void takeSnapshotIfDue(DebugSession& s) {
    auto& snaps = s.history.snapshots;
    if (!snaps.empty() && s.time < snaps.back().time + s.history.bound.snapshotInterval) return;
    takeSnapshot(s.history, *s.board, s.input, s.calls, s.time);
}

uint64_t nextSnapshotTime(const DebugSession& s) {
    const auto& snaps = s.history.snapshots;
    return snaps.empty() ? s.time : snaps.back().time + s.history.bound.snapshotInterval;
}

}  // namespace

void stopWith(DebugSession& s, StopReason reason, std::string text, std::vector<int> ids) {
    s.state = SessionState::Stopped;
    s.stop = StopInfo{reason, std::move(text), std::move(ids)};
    s.goal = {};
}

namespace {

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

}  // namespace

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
        // The marks say what is looked at here: a call passes (the run loop takes it and notes the
        // frame); anything else marked is looked at one instruction at a time.
        handMarks(s, mode,
                  s.goal.kind == GoalKind::RunTo && mode == Mode::Live ? int32_t(s.goal.address) : -1);
        const uint16_t pc = cpuOf(s).PC;
        if (stepsOneByOne(s, mode) || (b.debug.before[pc] && !b.debug.passing[pc])) {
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

}  // namespace ferrox::debugger
