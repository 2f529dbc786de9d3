#include "debugadapter/adapter.h"

#include <cstdio>

#include "debugadapter/requests.h"
#include "debugadapter/source_lines.h"

namespace ferrox::debugadapter {

using debugger::SessionState;
using debugger::StopReason;

// ---- answering ----------------------------------------------------------------------------------

void respond(Adapter& adapter, const Json& request, Json body) {
    Json response = {{"seq", ++adapter.seq},
                     {"type", "response"},
                     {"request_seq", request.value("seq", int64_t(0))},
                     {"success", true},
                     {"command", request.value("command", std::string())}};
    if (!body.empty()) response["body"] = std::move(body);
    adapter.outgoing.push_back(response.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void fail(Adapter& adapter, const Json& request, const std::string& message) {
    const bool isObject = request.is_object();
    const auto seqIt = isObject ? request.find("seq") : request.end();
    const auto commandIt = isObject ? request.find("command") : request.end();
    Json response = {
        {"seq", ++adapter.seq},
        {"type", "response"},
        {"request_seq", isObject && seqIt != request.end() && seqIt->is_number_integer() ? *seqIt : Json(0)},
        {"success", false},
        {"command", isObject && commandIt != request.end() && commandIt->is_string() ? *commandIt : Json("")},
        {"message", message},
        {"body", {{"error", {{"id", 1}, {"format", message}, {"showUser", false}}}}}};
    adapter.outgoing.push_back(response.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void sendEvent(Adapter& adapter, const std::string& event, Json body) {
    Json message = {{"seq", ++adapter.seq}, {"type", "event"}, {"event", event}};
    if (!body.empty()) message["body"] = std::move(body);
    adapter.outgoing.push_back(message.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::string reference(uint16_t address) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", address);
    return text;
}

std::string hexValue(unsigned value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, digits == 2 ? "$%02x" : "$%04x", value & (digits == 2 ? 0xFF : 0xFFFF));
    return text;
}

std::optional<uint16_t> parseAddress(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
    } else if (text.starts_with("$")) {
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 4) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * 16 + unsigned(digit);
    }
    return uint16_t(value);
}

std::string textArgument(const Json& arguments, const char* key, const std::string& fallback) {
    if (!arguments.is_object()) return fallback;
    const auto it = arguments.find(key);
    return it != arguments.end() && it->is_string() ? it->get<std::string>() : fallback;
}

int64_t numberArgument(const Json& arguments, const char* key, int64_t fallback) {
    if (!arguments.is_object()) return fallback;
    const auto it = arguments.find(key);
    return it != arguments.end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
}

std::string sourcePathOf(const Adapter& adapter, const std::string& file) {
    if (!adapter.launched.sourcePath.empty() && baseName(adapter.launched.sourcePath) == file)
        return adapter.launched.sourcePath;
    return adapter.launched.sourceFolder + "/" + file;
}

bool needSession(Adapter& adapter, const Json& request) {
    if (!adapter.session) {
        fail(adapter, request, "no program is launched");
        return false;
    }
    if (debugger::state(*adapter.session) == SessionState::Ended) {
        fail(adapter, request, "the program has ended");
        return false;
    }
    return true;
}

bool needStopped(Adapter& adapter, const Json& request) {
    if (!needSession(adapter, request)) return false;
    if (!adapter.started) {
        fail(adapter, request, "the program has not started: configurationDone first");
        return false;
    }
    if (debugger::state(*adapter.session) == SessionState::Running) {
        fail(adapter, request, "the program is running: pause it first");
        return false;
    }
    return true;
}

// ---- events from the engine's state ---------------------------------------------------------------

namespace {

const char* reasonName(StopReason reason) {
    switch (reason) {
        case StopReason::Entry: return "entry";
        case StopReason::Step: return "step";
        case StopReason::Breakpoint: return "breakpoint";
        case StopReason::Watchpoint: return "data breakpoint";
        case StopReason::Pause: return "pause";
        case StopReason::Unsupported: return "exception";
        case StopReason::Goto: return "goto";
    }
    return "step";
}

// Sends what the program printed and the event for a stop, a wait for input or the end, each once.
void report(Adapter& adapter) {
    if (!adapter.session) return;
    debugger::DebugSession& session = *adapter.session;
    if (std::string printed = debugger::takeOutput(session); !printed.empty())
        sendEvent(adapter, "output", {{"category", "stdout"}, {"output", std::move(printed)}});
    if (std::string logged = debugger::takeLogMessages(session); !logged.empty())
        sendEvent(adapter, "output", {{"category", "console"}, {"output", std::move(logged)}});
    if (!adapter.started) return;
    switch (debugger::state(session)) {
        case SessionState::Running: break;
        case SessionState::Stopped:
            if (!adapter.stopReported) {
                adapter.stopReported = true;
                const debugger::StopInfo& stop = debugger::lastStop(session);
                Json body = {
                    {"reason", reasonName(stop.reason)}, {"threadId", 1}, {"allThreadsStopped", true}};
                if (!stop.text.empty()) {
                    body["text"] = stop.text;
                    body["description"] = stop.text;
                }
                if (const Json ids = hitIds(adapter); !ids.empty()) body["hitBreakpointIds"] = ids;
                sendEvent(adapter, "stopped", std::move(body));
            }
            break;
        case SessionState::WaitingForLine:
            if (!adapter.waitNoted) {
                adapter.waitNoted = true;
                sendEvent(adapter, "output",
                          {{"category", "console"},
                           {"output", "(the program waits for a line: type it in the debug console)\n"}});
            }
            break;
        case SessionState::Ended:
            if (!adapter.endReported) {
                adapter.endReported = true;
                adapter.stopReported = true;
                sendEvent(adapter, "exited", {{"exitCode", debugger::exitStatus(session)}});
                sendEvent(adapter, "terminated");
            }
            break;
    }
}

// Lets a launched and configured session go: its entry stop is reported, or it runs.
void startIfReady(Adapter& adapter) {
    if (!adapter.session || !adapter.configured || adapter.started) return;
    adapter.started = true;
    if (debugger::state(*adapter.session) != SessionState::Stopped) return;
    adapter.stopReported = false;
    if (!adapter.stopOnEntry) debugger::continueRun(*adapter.session);
}

bool startSession(Adapter& adapter, const Json& arguments, std::string& error) {
    PreparedLaunch prepared;
    if (!prepareLaunch(arguments, adapter.setup.assembler, adapter.setup.sharedFolders, prepared, error))
        return false;
    const bool stopOnEntry = prepared.options.stopOnEntry;
    // The engine always stops at the entry: the program may not run before configurationDone.
    prepared.options.stopOnEntry = true;
    debugger::Session session = debugger::launch(prepared.options, error);
    if (!session) return false;
    adapter.session = std::move(session);
    adapter.launched = std::move(prepared);
    adapter.launchArguments = arguments;
    adapter.stopOnEntry = stopOnEntry;
    adapter.started = false;
    adapter.stopReported = true;
    adapter.waitNoted = false;
    adapter.endReported = false;
    applyBreakpoints(adapter);
    applyWatches(adapter);
    return true;
}

Json capabilities() {
    return {{"supportsConfigurationDoneRequest", true},
            {"supportsFunctionBreakpoints", true},
            {"supportsConditionalBreakpoints", true},
            {"supportsHitConditionalBreakpoints", true},
            {"supportsLogPoints", true},
            {"supportsInstructionBreakpoints", true},
            {"supportsDisassembleRequest", true},
            {"supportsSetVariable", true},
            {"supportsEvaluateForHovers", true},
            {"supportsReadMemoryRequest", true},
            {"supportsWriteMemoryRequest", true},
            {"supportsDataBreakpoints", true},
            {"supportsStepBack", true},
            {"supportsRestartRequest", true},
            {"supportsTerminateRequest", true},
            {"supportsSteppingGranularity", false},
            {"supportsStepInTargetsRequest", false},
            {"exceptionBreakpointFilters", Json::array()}};
}

// continue, next, stepIn, stepOut, stepBack, reverseContinue: a goal for the engine.
void goal(Adapter& adapter, const Json& request, void (*set)(debugger::DebugSession&)) {
    if (!needStopped(adapter, request)) return;
    if (debugger::state(*adapter.session) == SessionState::WaitingForLine) {
        fail(adapter, request, "the program waits for a line: type it in the debug console");
        return;
    }
    set(*adapter.session);
    adapter.stopReported = false;
    adapter.waitNoted = false;
    respond(adapter, request,
            request.value("command", std::string()) == "continue" ? Json{{"allThreadsContinued", true}}
                                                                  : Json::object());
}

void dispatch(Adapter& adapter, const Json& request) {
    const std::string command = request.value("command", std::string());
    const Json noArguments = Json::object();
    const auto argumentsIt = request.find("arguments");
    const Json& arguments =
        argumentsIt != request.end() && argumentsIt->is_object() ? *argumentsIt : noArguments;
    if (command == "initialize") {
        if (adapter.initialized) return fail(adapter, request, "initialize was already done");
        adapter.initialized = true;
        return respond(adapter, request, capabilities());
    }
    if (command == "disconnect") {
        adapter.session.reset();
        adapter.finished = true;
        return respond(adapter, request);
    }
    if (!adapter.initialized) return fail(adapter, request, "initialize first");
    if (command == "launch") {
        if (adapter.session) return fail(adapter, request, "a program is already launched");
        std::string error;
        if (!startSession(adapter, arguments, error)) {
            sendEvent(adapter, "output", {{"category", "stderr"}, {"output", error + "\n"}});
            return fail(adapter, request, error.substr(0, error.find('\n')));
        }
        respond(adapter, request);
        sendEvent(adapter, "initialized");
        return startIfReady(adapter);
    }
    if (command == "configurationDone") {
        adapter.configured = true;
        respond(adapter, request);
        return startIfReady(adapter);
    }
    if (command == "threads")
        return respond(adapter, request, {{"threads", {{{"id", 1}, {"name", "6809"}}}}});
    if (command == "setBreakpoints") return setBreakpointsRequest(adapter, request, arguments);
    if (command == "setFunctionBreakpoints")
        return setFunctionBreakpointsRequest(adapter, request, arguments);
    if (command == "setInstructionBreakpoints")
        return setInstructionBreakpointsRequest(adapter, request, arguments);
    if (command == "setExceptionBreakpoints")
        return respond(adapter, request, {{"breakpoints", Json::array()}});
    if (command == "dataBreakpointInfo") return dataBreakpointInfoRequest(adapter, request, arguments);
    if (command == "setDataBreakpoints") return setDataBreakpointsRequest(adapter, request, arguments);
    if (command == "continue") return goal(adapter, request, debugger::continueRun);
    if (command == "next") return goal(adapter, request, debugger::stepOver);
    if (command == "stepIn") return goal(adapter, request, debugger::stepIn);
    if (command == "stepOut") return goal(adapter, request, debugger::stepOut);
    if (command == "stepBack") return goal(adapter, request, debugger::stepBack);
    if (command == "reverseContinue") return goal(adapter, request, debugger::reverseContinue);
    if (command == "pause") {
        if (!needSession(adapter, request)) return;
        if (adapter.started && debugger::state(*adapter.session) != SessionState::Stopped) {
            debugger::pause(*adapter.session);
            adapter.stopReported = false;
        }
        return respond(adapter, request);
    }
    if (command == "stackTrace") return stackTraceRequest(adapter, request, arguments);
    if (command == "scopes") return scopesRequest(adapter, request, arguments);
    if (command == "variables") return variablesRequest(adapter, request, arguments);
    if (command == "setVariable") return setVariableRequest(adapter, request, arguments);
    if (command == "evaluate") return evaluateRequest(adapter, request, arguments);
    if (command == "readMemory") return readMemoryRequest(adapter, request, arguments);
    if (command == "writeMemory") return writeMemoryRequest(adapter, request, arguments);
    if (command == "disassemble") return disassembleRequest(adapter, request, arguments);
    if (command == "restart") {
        if (adapter.launchArguments.is_null()) return fail(adapter, request, "no program was launched");
        // A restart may bring changed launch arguments (the editor's configuration as it is now).
        const auto given = arguments.find("arguments");
        const Json launchArguments =
            given != arguments.end() && given->is_object() ? *given : adapter.launchArguments;
        adapter.session.reset();
        std::string error;
        if (!startSession(adapter, launchArguments, error)) {
            sendEvent(adapter, "output", {{"category", "stderr"}, {"output", error + "\n"}});
            fail(adapter, request, error.substr(0, error.find('\n')));
            adapter.endReported = true;
            return sendEvent(adapter, "terminated");
        }
        respond(adapter, request);
        return startIfReady(adapter);
    }
    if (command == "terminate") {
        respond(adapter, request);
        if (adapter.session && !adapter.endReported) {
            report(adapter);  // what the program printed before
            adapter.session.reset();
            adapter.endReported = true;
            sendEvent(adapter, "terminated");
        }
        return;
    }
    fail(adapter, request, "unknown request '" + command + "'");
}

}  // namespace

void receive(Adapter& adapter, std::string_view message) {
    const Json request = Json::parse(message, nullptr, false);
    if (request.is_discarded() || !request.is_object()) {
        fail(adapter, Json::object(), "the message is not JSON");
        return;
    }
    const auto type = request.find("type");
    const auto command = request.find("command");
    if (type == request.end() || *type != "request" || command == request.end() || !command->is_string()) {
        fail(adapter, request, "the message is not a request");
        return;
    }
    try {
        dispatch(adapter, request);
    } catch (const Json::exception& e) {
        // An argument of a type the request does not take.
        fail(adapter, request, std::string("bad arguments: ") + e.what());
    }
    report(adapter);
}

bool running(const Adapter& adapter) {
    return adapter.session && adapter.started && debugger::state(*adapter.session) == SessionState::Running;
}

void runSlice(Adapter& adapter, uint64_t budget) {
    if (!running(adapter)) return;
    debugger::resume(*adapter.session, budget);
    report(adapter);
}

void abandon(Adapter& adapter) {
    adapter.session.reset();
    adapter.finished = true;
}

}  // namespace ferrox::debugadapter
