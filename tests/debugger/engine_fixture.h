// A debug session on a program of the build's run folder or bench folder, with the build's monitor.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/hex_text.h"
#include "debugger/debug_engine.h"

namespace ferrox::testing {

inline debugger::LaunchOptions optionsFor(const std::string& objectFile) {
    debugger::LaunchOptions o;
    o.objectFile = objectFile;
    o.monitorImage = std::string(FERROX_RUN_FOLDER) + "/kernrom.obj";
    o.stopOnEntry = true;
    return o;
}

inline debugger::Breakpoint breakAt(uint16_t address, std::string condition = {}, uint32_t hitCount = 0,
                                    std::string logMessage = {}) {
    debugger::Breakpoint b;
    b.address = address;
    b.condition = std::move(condition);
    b.hitCount = hitCount;
    b.logMessage = std::move(logMessage);
    return b;
}

inline std::string runFile(const std::string& name) { return std::string(FERROX_RUN_FOLDER) + "/" + name; }
inline std::string testProgram(const std::string& name) {
    return std::string(FERROX_DEBUGGER_PROGRAMS) + "/" + name;
}
inline std::string benchFile(const std::string& name) {
    return std::string(FERROX_BENCH_FOLDER) + "/" + name;
}

// Resumes in slices until the session is no longer running (or a generous limit is used up).
inline debugger::SessionState settle(debugger::DebugSession& s, uint64_t limit = 200'000'000) {
    for (uint64_t used = 0; used < limit && debugger::state(s) == debugger::SessionState::Running;
         used += 1'000'000)
        debugger::resume(s, 1'000'000);
    return debugger::state(s);
}

inline uint16_t symbol(const debugger::DebugSession& s, const std::string& name) {
    const auto& symbols = debugger::program(s).symbols;
    const auto it = symbols.find(name);
    EXPECT_NE(it, symbols.end()) << name;
    return it == symbols.end() ? 0 : it->second;
}

inline const Cpu& cpuOf(const debugger::DebugSession& s) { return debugger::board(s).machine.cpu; }

}  // namespace ferrox::testing
