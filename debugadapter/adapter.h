// ferrox --dap: the Debug Adapter Protocol's requests made into the debug engine's calls, and the
// engine's states made into the protocol's events. One thread: the front end (stdio_loop) hands each
// message to receive() and, while the program runs, calls runSlice() between looks at its input, so a
// pause or any other request is answered within one slice.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "debugadapter/program_launch.h"
#include "debugger/debug_engine.h"

namespace ferrox::debugadapter {

// What the adapter needs of the program it runs in.
struct AdapterSetup {
    std::string assembler = "ferrox-asm";    // run for an .asm program: a path, or looked for on PATH
    std::vector<std::string> sharedFolders;  // where the monitor image is looked for after FERROX_ROM
};

// A breakpoint as the editor asked for it, kept so that every set can be sent again to the engine
// (which takes them all at once) and to a restarted session.
struct WantedBreakpoint {
    std::string where;  // a source line's file, a function's name or an instruction's address
    int line = 0;       // source breakpoints
    std::string condition, hitCondition, logMessage;
    int id = 0;  // the client's, given when it was asked for: kept while other kinds are set again
};

struct WantedWatch {
    uint16_t address = 0;
    uint8_t size = 1;
    debugger::WatchAccess access = debugger::WatchAccess::Write;
    int clientId = 0;
};

struct Adapter {
    AdapterSetup setup;
    std::vector<std::string> outgoing;  // messages to send, in order (JSON text, unframed)
    int64_t seq = 0;

    bool initialized = false;  // initialize answered
    bool configured = false;   // configurationDone received: the program may run
    bool started = false;      // the session has been let run (or its entry stop reported)
    bool finished = false;     // disconnect answered: the front end ends

    nlohmann::json launchArguments;  // of the last launch, for restart
    PreparedLaunch launched;
    bool stopOnEntry = false;
    debugger::Session session;

    std::map<std::string, std::vector<WantedBreakpoint>> sourceBreakpoints;  // by the file's path
    std::vector<WantedBreakpoint> functionBreakpoints, instructionBreakpoints;
    std::vector<WantedWatch> watches;
    // The ids the client knows, by the engine's ids of the last set sent to it.
    std::map<int, int> clientBreakpointIds, clientWatchIds;
    int nextClientId = 1;

    bool stopReported = true;  // the last stop (or the end) has had its event
    bool waitNoted = false;    // the program's wait for a line has been told
    bool endReported = false;  // exited and terminated have been sent
};

// One message from the client (its JSON text). Answers and events go to `outgoing`.
void receive(Adapter& adapter, std::string_view message);

// Whether the program is running towards a goal: the front end should call runSlice.
bool running(const Adapter& adapter);

// Runs the program for at most `budget` instructions, then sends what it printed and, when it stopped
// or ended, the event that says so.
void runSlice(Adapter& adapter, uint64_t budget);

// The client went away without disconnect (its input closed, or a signal): the session is ended, its
// log closed whole.
void abandon(Adapter& adapter);

}  // namespace ferrox::debugadapter
