// setBreakpoints, setFunctionBreakpoints, setInstructionBreakpoints, dataBreakpointInfo and
// setDataBreakpoints. The engine takes every breakpoint in one set, so each request keeps its own
// kind's list and sends all three lists again.
#include <optional>

#include "board/address_names.h"
#include "debugadapter/requests.h"
#include "debugadapter/source_lines.h"

namespace ferrox::debugadapter {
namespace {

// Where a breakpoint of the client's goes, or why it cannot.
struct Resolved {
    // An empty address means the breakpoint is not sent to the engine, and `message` then says
    // why; a later hit-count check in applyBreakpoints can also empty it.
    std::optional<uint16_t> address;
    int line = 0;
    std::string message;
};

// NAME, NAME+n, NAME-n (n hexadecimal, as the console takes them), $1000, 0x1000 or 1000.
std::optional<uint16_t> addressOfName(const ProgramListing& program, const std::string& name,
                                      std::string& error) {
    // addressForToken returns the address as text, and parseAddress then turns it into a number;
    // its note output is not reported to the client.
    std::string ignoredNote;
    const std::optional<std::string> digits = addressForToken(program, name, error, &ignoredNote);
    if (!digits) return std::nullopt;
    const std::optional<uint16_t> address = parseAddress(*digits);
    if (!address) error = "'" + name + "' is not an address or a name of the program";
    return address;
}

// addressOfLine may settle on code at a later line than the one asked for, and the answer then
// shows the line from the listing's place at that address.
Resolved resolveSource(const Adapter& adapter, const WantedBreakpoint& wanted) {
    const ProgramListing& program = debugger::program(*adapter.session);
    const std::optional<LineAddress> found = addressOfLine(program, wanted.where, wanted.line);
    if (!found) return {std::nullopt, wanted.line, "no code of the program at or after this line"};
    return {found->address, found->line, {}};
}

Resolved resolveFunction(const Adapter& adapter, const WantedBreakpoint& wanted) {
    std::string error;
    const std::optional<uint16_t> address =
        addressOfName(debugger::program(*adapter.session), wanted.where, error);
    return {address, 0, error};
}

// The text is already a single address here, because setInstructionBreakpointsRequest has added in
// the offset whenever the reference parsed; text that did not parse is kept as given and fails
// here.
Resolved resolveInstruction(const Adapter&, const WantedBreakpoint& wanted) {
    const std::optional<uint16_t> address = parseAddress(wanted.where);
    return {address, 0, address ? "" : "'" + wanted.where + "' is not an address"};
}

// "3" or "=3": stop the third time; ">=3" and ">2" the same, once (the engine stops on the n-th hit).
std::optional<uint32_t> hitCountOf(const std::string& text) {
    // Spaces, '=' and '>' are dropped and every other character must be a digit. For example "3"
    // gives 3, ">2" gives 2+1=3, ">=3" gives 3, "" gives 0 (no hit condition), while " " and "<3"
    // are refused.
    std::string digits;
    for (const char c : text)
        if (c != ' ' && c != '=' && c != '>') digits += c;
    if (digits.empty()) return text.empty() ? std::optional<uint32_t>(0) : std::nullopt;
    uint64_t value = 0;
    for (const char c : digits) {
        // Stopping once the value passes 100000000 before the next digit keeps the largest result
        // near 1000000009, and even with the added one it still fits in uint32_t.
        if (c < '0' || c > '9' || value > 100000000) return std::nullopt;
        value = value * 10 + uint64_t(c - '0');
    }
    // A '>' without an '=' is a strict bound, so it stops one hit later.
    if (text.find('>') != std::string::npos && text.find('=') == std::string::npos) ++value;
    return uint32_t(value);
}

WantedBreakpoint wantedOf(Adapter& adapter, const Json& given, std::string where, int line) {
    WantedBreakpoint wanted;
    // Every call takes a fresh client id, so the same breakpoint sent again by the editor gets a
    // new id.
    wanted.id = adapter.nextClientId++;
    wanted.where = std::move(where);
    wanted.line = line;
    wanted.condition = textArgument(given, "condition");
    wanted.hitCondition = textArgument(given, "hitCondition");
    wanted.logMessage = textArgument(given, "logMessage");
    return wanted;
}

// Reads the dataId that dataBreakpointInfoRequest builds, "<reference>/<size>". For example
// "<reference>/2" gives size 2, and any size other than 1 or 2 or a missing slash is refused.
std::optional<uint16_t> watchedCell(const std::string& dataId, uint8_t& size) {
    const std::size_t slash = dataId.find('/');
    if (slash == std::string::npos) return std::nullopt;
    const std::string sizeText = dataId.substr(slash + 1);
    if (sizeText != "1" && sizeText != "2") return std::nullopt;
    size = uint8_t(sizeText[0] - '0');
    return parseAddress(dataId.substr(0, slash));
}

}  // namespace

PlacedSets applyBreakpoints(Adapter& adapter) {
    PlacedSets sets;
    if (!adapter.session) return sets;
    // Each origin points into `sets` and into the adapter's wanted lists. This holds because
    // std::map nodes do not move when more paths are added, and nothing is added to the wanted
    // lists while the origins are used.
    struct Origin {
        Json* list;
        const WantedBreakpoint* wanted;
        std::string sourcePath;  // source breakpoints
        Resolved resolved;
    };
    std::vector<Origin> origins;
    const auto collect = [&](Json& list, const std::vector<WantedBreakpoint>& wanted, const std::string& path,
                             Resolved (*resolve)(const Adapter&, const WantedBreakpoint&)) {
        for (const WantedBreakpoint& w : wanted) origins.push_back({&list, &w, path, resolve(adapter, w)});
    };
    // Every stored source file gets an answer list, so one call answers the request that caused it
    // and also rebuilds the lists of every other kind.
    for (const auto& [path, wanted] : adapter.sourceBreakpoints) {
        sets.sources[path] = Json::array();
        collect(sets.sources[path], wanted, path, resolveSource);
    }
    collect(sets.functions, adapter.functionBreakpoints, "", resolveFunction);
    collect(sets.instructions, adapter.instructionBreakpoints, "", resolveInstruction);

    std::vector<debugger::Breakpoint> breakpoints;
    // Unresolved origins are skipped, so the engine's k-th placed breakpoint belongs to
    // origins[sent[k]] and not to origins[k].
    std::vector<std::size_t> sent;  // the origin of each breakpoint sent
    for (std::size_t i = 0; i < origins.size(); ++i) {
        Origin& o = origins[i];
        if (!o.resolved.address) continue;
        const std::optional<uint32_t> hits = hitCountOf(o.wanted->hitCondition);
        // A bad hit condition makes an otherwise resolved breakpoint unverified, and it is not
        // sent to the engine.
        if (!hits) {
            o.resolved.address.reset();
            o.resolved.message = "the hit count must be a number";
            continue;
        }
        debugger::Breakpoint b;
        b.address = *o.resolved.address;
        b.condition = o.wanted->condition;
        b.hitCount = *hits;
        b.logMessage = o.wanted->logMessage;
        breakpoints.push_back(std::move(b));
        sent.push_back(i);
    }
    // The engine takes the whole set at once and replaces whatever was set before.
    const std::vector<debugger::PlacedBreakpoint> placed =
        debugger::setBreakpoints(*adapter.session, std::move(breakpoints));
    std::vector<const debugger::PlacedBreakpoint*> placedOf(origins.size(), nullptr);
    // The bound on both sizes means a shorter answer from the engine leaves the remaining origins
    // unplaced rather than reading past `placed`.
    for (std::size_t k = 0; k < sent.size() && k < placed.size(); ++k) placedOf[sent[k]] = &placed[k];

    // Engine ids from the previous set mean nothing now, so the map is rebuilt from this set only;
    // hitIds uses it to turn stop ids into client ids.
    adapter.clientBreakpointIds.clear();
    const ProgramListing& program = debugger::program(*adapter.session);
    for (std::size_t i = 0; i < origins.size(); ++i) {
        const Origin& o = origins[i];
        const debugger::PlacedBreakpoint* p = placedOf[i];
        const int id = o.wanted->id;
        Json answer = {{"id", id}, {"verified", p != nullptr && p->placed}};
        std::string message = o.resolved.message;
        if (p) {
            // The engine's note about the placement replaces the message from resolution.
            if (!p->note.empty()) message = p->note;
            if (p->placed) {
                adapter.clientBreakpointIds[p->id] = id;
                answer["instructionReference"] = reference(p->address);
                // The line and source come from the address actually placed, so a breakpoint that
                // moved to the next line with code is shown where it will stop.
                const auto place = program.places.find(p->address);
                if (place != program.places.end()) {
                    answer["line"] = place->second.line;
                    answer["source"] = {{"name", place->second.file},
                                        {"path", sourcePathOf(adapter, place->second.file)}};
                }
            }
        }
        // Unplaced source breakpoints keep the line they were asked for, so the editor does not
        // move them.
        if (!answer.contains("line") && o.wanted->line > 0) answer["line"] = o.wanted->line;
        if (!message.empty()) answer["message"] = message;
        // Answers are appended per list in the order the wanted entries were stored, which is the
        // order the client sent them.
        o.list->push_back(std::move(answer));
    }
    return sets;
}

void applyWatches(Adapter& adapter) {
    if (!adapter.session) return;
    std::vector<debugger::Watchpoint> watchpoints;
    for (const WantedWatch& w : adapter.watches) {
        debugger::Watchpoint p;
        p.address = w.address;
        p.size = w.size;
        p.access = w.access;
        watchpoints.push_back(p);
    }
    const std::vector<int> ids = debugger::setWatchpoints(*adapter.session, std::move(watchpoints));
    adapter.clientWatchIds.clear();
    // The engine's ids line up by position with adapter.watches, and each is mapped to the client
    // id that setDataBreakpointsRequest gave.
    for (std::size_t i = 0; i < ids.size() && i < adapter.watches.size(); ++i)
        adapter.clientWatchIds[ids[i]] = adapter.watches[i].clientId;
}

Json hitIds(const Adapter& adapter) {
    Json ids = Json::array();
    if (!adapter.session) return ids;
    const debugger::StopInfo& stop = debugger::lastStop(*adapter.session);
    const bool watch = stop.reason == debugger::StopReason::Watchpoint;
    // Only breakpoint and watchpoint stops carry ids, and the reason decides which id map applies.
    if (!watch && stop.reason != debugger::StopReason::Breakpoint) return ids;
    const std::map<int, int>& known = watch ? adapter.clientWatchIds : adapter.clientBreakpointIds;
    for (const int engineId : stop.breakpointIds)
        if (const auto it = known.find(engineId); it != known.end()) ids.push_back(it->second);
    return ids;
}

void setBreakpointsRequest(Adapter& adapter, const Json& request, const Json& arguments) {
    const auto source = arguments.find("source");
    const std::string path = source != arguments.end() ? textArgument(*source, "path") : "";
    if (path.empty()) return fail(adapter, request, "setBreakpoints needs a source with a path");
    std::vector<WantedBreakpoint> wanted;
    // The "breakpoints" array is preferred, and the bare "lines" array is read only when it is
    // missing.
    if (const auto list = arguments.find("breakpoints"); list != arguments.end() && list->is_array()) {
        for (const Json& b : *list)
            wanted.push_back(wantedOf(adapter, b, path, int(numberArgument(b, "line"))));
    } else if (const auto lines = arguments.find("lines"); lines != arguments.end() && lines->is_array()) {
        for (const Json& line : *lines)
            wanted.push_back(wantedOf(adapter, Json::object(), path, line.get<int>()));
    }
    adapter.sourceBreakpoints[path] = std::move(wanted);
    // A file left with no breakpoints is removed, so applyBreakpoints makes no answer list for it
    // and the answer below stays empty.
    if (adapter.sourceBreakpoints[path].empty()) adapter.sourceBreakpoints.erase(path);
    Json answers = Json::array();
    if (adapter.session) {
        PlacedSets sets = applyBreakpoints(adapter);
        if (const auto it = sets.sources.find(path); it != sets.sources.end())
            answers = std::move(it->second);
    } else {
        // Without a session nothing can be resolved, so every breakpoint is answered unverified
        // with the line it asked for.
        for (const WantedBreakpoint& w : adapter.sourceBreakpoints[path])
            answers.push_back(
                {{"verified", false}, {"line", w.line}, {"message", "placed when the program is launched"}});
    }
    respond(adapter, request, {{"breakpoints", std::move(answers)}});
}

void setFunctionBreakpointsRequest(Adapter& adapter, const Json& request, const Json& arguments) {
    // Each request replaces the whole list of function breakpoints.
    adapter.functionBreakpoints.clear();
    if (const auto list = arguments.find("breakpoints"); list != arguments.end() && list->is_array())
        for (const Json& b : *list)
            adapter.functionBreakpoints.push_back(wantedOf(adapter, b, textArgument(b, "name"), 0));
    Json answers = Json::array();
    if (adapter.session) {
        answers = applyBreakpoints(adapter).functions;
    } else {
        for (std::size_t i = 0; i < adapter.functionBreakpoints.size(); ++i)
            answers.push_back({{"verified", false}, {"message", "placed when the program is launched"}});
    }
    respond(adapter, request, {{"breakpoints", std::move(answers)}});
}

void setInstructionBreakpointsRequest(Adapter& adapter, const Json& request, const Json& arguments) {
    adapter.instructionBreakpoints.clear();
    if (const auto list = arguments.find("breakpoints"); list != arguments.end() && list->is_array()) {
        for (const Json& b : *list) {
            const std::optional<uint16_t> base = parseAddress(textArgument(b, "instructionReference"));
            const int64_t offset = numberArgument(b, "offset");
            adapter.instructionBreakpoints.push_back(wantedOf(
                adapter, b,
                base ? reference(uint16_t(*base + offset)) : textArgument(b, "instructionReference"), 0));
        }
    }
    Json answers = Json::array();
    if (adapter.session) {
        answers = applyBreakpoints(adapter).instructions;
    } else {
        for (std::size_t i = 0; i < adapter.instructionBreakpoints.size(); ++i)
            answers.push_back({{"verified", false}, {"message", "placed when the program is launched"}});
    }
    respond(adapter, request, {{"breakpoints", std::move(answers)}});
}

void dataBreakpointInfoRequest(Adapter& adapter, const Json& request, const Json& arguments) {
    if (!needSession(adapter, request)) return;
    const ProgramListing& program = debugger::program(*adapter.session);
    std::string name = textArgument(arguments, "name");
    const int64_t container = numberArgument(arguments, "variablesReference", 0);
    const auto unwatchable = [&](const std::string& why) {
        respond(adapter, request, {{"dataId", nullptr}, {"description", why}});
    };
    uint8_t size = 1;
    std::optional<uint16_t> address;
    std::string error;
    // The asAddress form takes the name as an address and reads the size from "bytes": 2 gives a
    // word, and any other value gives a byte.
    if (arguments.value("asAddress", false)) {
        address = parseAddress(name);
        size = numberArgument(arguments, "bytes", 1) == 2 ? 2 : 1;
        if (!address) return unwatchable("'" + name + "' is not an address");
    } else if (container == kRegistersScope || container == kFlagsScope) {
        return unwatchable("registers and flags cannot be watched: only memory");
    } else {
        // A child of a name's container: the index counts labels in the listing's map order, the
        // child named "word" means size 2, and the label itself becomes the name to look up.
        if (container >= kFirstNameReference) {
            // The byte or word of a name: the name is its container's.
            const std::size_t index = std::size_t(container - kFirstNameReference);
            auto it = program.labels.begin();
            for (std::size_t i = 0; i < index && it != program.labels.end(); ++i) ++it;
            if (it == program.labels.end()) return unwatchable("no such name");
            size = name == "word" ? 2 : 1;
            name = it->second;
        } else if (name.starts_with("word ")) {
            size = 2;
            name = name.substr(5);
        } else if (name.starts_with("byte ")) {
            name = name.substr(5);
        }
        address = addressOfName(program, name, error);
        if (!address) return unwatchable(error);
    }
    // This text is parsed back by watchedCell when the client sets the data breakpoint.
    const std::string dataId = reference(*address) + "/" + std::to_string(size);
    respond(
        adapter, request,
        {{"dataId", dataId},
         {"description", name + " (" + (size == 2 ? "word" : "byte") + " at " + hexValue(*address, 4) + ")"},
         {"accessTypes", {"write", "read", "readWrite"}},
         {"canPersist", false}});
}

void setDataBreakpointsRequest(Adapter& adapter, const Json& request, const Json& arguments) {
    if (!needSession(adapter, request)) return;
    // Each request replaces every watch; the watches are then sent to the engine again as one set.
    adapter.watches.clear();
    Json answers = Json::array();
    if (const auto list = arguments.find("breakpoints"); list != arguments.end() && list->is_array()) {
        for (const Json& b : *list) {
            uint8_t size = 1;
            const std::optional<uint16_t> address = watchedCell(textArgument(b, "dataId"), size);
            // An unreadable dataId is answered unverified with no id and is not kept, so the
            // answers and adapter.watches can differ in length.
            if (!address) {
                answers.push_back(
                    {{"verified", false}, {"message", "not a data breakpoint of this adapter"}});
                continue;
            }
            // With no accessType given, the watch is on writes, and any text other than "read" or
            // "readWrite" also stays a write watch.
            const std::string access = textArgument(b, "accessType", "write");
            const int id = adapter.nextClientId++;
            WantedWatch w{*address, size, debugger::WatchAccess::Write, id};
            if (access == "read") w.access = debugger::WatchAccess::Read;
            if (access == "readWrite") w.access = debugger::WatchAccess::ReadWrite;
            adapter.watches.push_back(w);
            answers.push_back({{"id", id}, {"verified", true}});
        }
    }
    applyWatches(adapter);
    respond(adapter, request, {{"breakpoints", std::move(answers)}});
}

}  // namespace ferrox::debugadapter
