// Inside the adapter: answering, events, and the handlers of each group of requests.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "debugadapter/adapter.h"

namespace ferrox::debugadapter {

using Json = nlohmann::json;

// Variables references: the three scopes, then one per program name (its byte and word).
constexpr int64_t kRegistersScope = 1, kFlagsScope = 2, kNamesScope = 3, kFirstNameReference = 1000;

void respond(Adapter& adapter, const Json& request, Json body = Json::object());
void fail(Adapter& adapter, const Json& request, const std::string& message);
void sendEvent(Adapter& adapter, const std::string& event, Json body = Json::object());

// "0x1000", the form of every memory and instruction reference the adapter gives out.
std::string reference(uint16_t address);
// A reference or address as a client may write it: 0x1000, $1000, or hexadecimal digits.
std::optional<uint16_t> parseAddress(std::string_view text);
// "$1f" or "$1f2e".
std::string hexValue(unsigned value, int digits);

// The argument `key` of a request's arguments when it has that type; the fallback otherwise.
std::string textArgument(const Json& arguments, const char* key, const std::string& fallback = "");
int64_t numberArgument(const Json& arguments, const char* key, int64_t fallback = 0);

// The session's source path for one of the listing's file names.
std::string sourcePathOf(const Adapter& adapter, const std::string& file);

// Each returns false after failing the request when the state does not allow it.
bool needSession(Adapter& adapter, const Json& request);
bool needStopped(Adapter& adapter, const Json& request);

// Sends the breakpoints of every kind to the engine again; the answer's `breakpoints` for each kind.
struct PlacedSets {
    std::map<std::string, Json> sources;  // by path
    Json functions = Json::array();
    Json instructions = Json::array();
};
PlacedSets applyBreakpoints(Adapter& adapter);
void applyWatches(Adapter& adapter);
// The client's ids of the engine's breakpoints (or watchpoints) that caused the last stop.
Json hitIds(const Adapter& adapter);

void setBreakpointsRequest(Adapter& adapter, const Json& request, const Json& arguments);
void setFunctionBreakpointsRequest(Adapter& adapter, const Json& request, const Json& arguments);
void setInstructionBreakpointsRequest(Adapter& adapter, const Json& request, const Json& arguments);
void dataBreakpointInfoRequest(Adapter& adapter, const Json& request, const Json& arguments);
void setDataBreakpointsRequest(Adapter& adapter, const Json& request, const Json& arguments);

void stackTraceRequest(Adapter& adapter, const Json& request, const Json& arguments);
void scopesRequest(Adapter& adapter, const Json& request, const Json& arguments);
void variablesRequest(Adapter& adapter, const Json& request, const Json& arguments);
void setVariableRequest(Adapter& adapter, const Json& request, const Json& arguments);
void evaluateRequest(Adapter& adapter, const Json& request, const Json& arguments);
void readMemoryRequest(Adapter& adapter, const Json& request, const Json& arguments);
void writeMemoryRequest(Adapter& adapter, const Json& request, const Json& arguments);
void disassembleRequest(Adapter& adapter, const Json& request, const Json& arguments);

}  // namespace ferrox::debugadapter
