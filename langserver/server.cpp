/*
 * Runs the language server's JSON-RPC handling over one Server state: receive parses a message,
 * routes it to request or notification, and queues every answer and notification as serialized
 * text on server.outgoing for the caller to send. Open documents live in server.documents by path;
 * each edit or settings change increments server.revision, which makes analysisOf rebuild a path's
 * cached analysis the next time it is asked for. Diagnostics are debounced: markChanged stamps
 * change times, nextDiagnosticsTime tells the caller when to call publishDiagnostics, and
 * server.published remembers which files were given diagnostics so they can be cleared later.
 * Requests other than initialize are answered only after initialize and before shutdown.
 */
#include "langserver/server.h"

#include <algorithm>
#include <stdexcept>

#include "asm/expression.h"
#include "langserver/features.h"
#include "langserver/uri.h"

namespace ferrox::langserver {

namespace {

using namespace assembler;

// JSON-RPC's and the protocol's error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;

constexpr int kMessageError = 1;  // window/logMessage's type
constexpr int kMessageWarning = 2;

// No indentation, non-ASCII written as is, and invalid UTF-8 replaced instead of throwing, so a
// document with stray bytes still serializes.
std::string text(const Json& message) { return message.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Everything leaves through outgoing; its size is how request tells an answered request and how
// receive undoes a failed handler's output.
void send(Server& server, const Json& message) { server.outgoing.push_back(text(message)); }

void answer(Server& server, const Json& id, Json result) {
    send(server, {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void fail(Server& server, const Json& id, int code, const std::string& message) {
    send(server, {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void notify(Server& server, const std::string& method, Json params) {
    send(server, {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

void logMessage(Server& server, int type, const std::string& message) {
    notify(server, "window/logMessage", {{"type", type}, {"message", message}});
}

// at() throws a Json exception for a missing key, which receive turns into an invalid-params error
// or a log message.
Position positionOf(const Json& p) { return {p.at("line").get<int>(), p.at("character").get<int>()}; }
Range rangeOf(const Json& r) { return {positionOf(r.at("start")), positionOf(r.at("end"))}; }

// The settings of ferrox-asm's options, from initializationOptions or a configuration's "ferrox".
void readSettings(Server& server, const Json& given) {
    // Accepts the settings object itself or an object holding it under "ferrox"; anything not an
    // object leaves the settings unchanged.
    const Json& s = given.is_object() && given.contains("ferrox") ? given["ferrox"] : given;
    if (!s.is_object()) return;
    // The settings are rebuilt from defaults, so a key missing from this message resets that
    // option rather than keeping its old value.
    Settings settings;
    if (s.contains("as9")) settings.as9 = s["as9"].get<bool>();
    if (s.contains("includeFolders"))
        for (const Json& folder : s["includeFolders"])
            settings.includeFolders.push_back(folder.get<std::string>());
    if (s.contains("definitions")) {
        for (const auto& [name, value] : s["definitions"].items()) {
            Definition d{name, 1};
            // A definition without an integer value is defined as 1; a bad name throws and aborts
            // the whole update, keeping the old settings.
            if (value.is_number_integer()) d.value = value.get<int64_t>();
            if (!isSymbolName(d.name)) throw std::invalid_argument("bad definition name '" + name + "'");
            settings.definitions.push_back(d);
        }
    }
    if (s.contains("warnings")) {
        const std::string w = s["warnings"].get<std::string>();
        // "error" makes warnings errors, "none" silences them, any other string reports them.
        settings.warnings = w == "error"  ? WarningMode::AsErrors
                            : w == "none" ? WarningMode::Silent
                                          : WarningMode::Report;
    }
    server.settings = std::move(settings);
    // New settings change every analysis, so the revision moves and every open document is due for
    // diagnostics again.
    ++server.revision;
    for (auto& [path, document] : server.documents) document.diagnosticsDue = true;
}

void markChanged(Server& server, Document& document, double now, bool immediately) {
    ++server.revision;
    // firstChange is kept across a burst of edits so the longest-wait limit counts from the first
    // one.
    if (!document.diagnosticsDue) document.firstChange = now;
    document.lastChange = now;
    document.diagnosticsDue = true;
    // Backdating both times by kLongestWaitSeconds makes the document due at once, so a newly
    // opened file gets diagnostics on the next publish.
    if (immediately) document.firstChange = document.lastChange = now - kLongestWaitSeconds;
    // A change in an included file changes what the documents that include it say.
    for (auto& [path, other] : server.documents)
        if (&other != &document && !other.diagnosticsDue) {
            other.diagnosticsDue = true;
            other.firstChange = other.lastChange = now;
        }
}

Json initializeResult(Server& server, const Json& params) {
    if (params.contains("initializationOptions") && !params["initializationOptions"].is_null())
        readSettings(server, params["initializationOptions"]);
    // UTF-16 unless the client lists utf-8 among its position encodings; the choice is stored and
    // used for every later position.
    server.encoding = PositionEncoding::Utf16;
    if (const Json* general = params.contains("capabilities") && params["capabilities"].contains("general")
                                  ? &params["capabilities"]["general"]
                                  : nullptr;
        general && general->contains("positionEncodings"))
        for (const Json& e : (*general)["positionEncodings"])
            if (e.is_string() && e.get<std::string>() == "utf-8") server.encoding = PositionEncoding::Utf8;
    server.initialized = true;
    return {{"capabilities",
             {{"positionEncoding", server.encoding == PositionEncoding::Utf8 ? "utf-8" : "utf-16"},
              {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
              {"hoverProvider", true},
              {"completionProvider", {{"triggerCharacters", Json::array({","})}}},
              {"definitionProvider", true},
              {"referencesProvider", true},
              {"documentHighlightProvider", true},
              {"renameProvider", {{"prepareProvider", true}}},
              {"documentSymbolProvider", true},
              {"workspaceSymbolProvider", true},
              {"inlayHintProvider", true},
              {"documentFormattingProvider", true}}},
            {"serverInfo", {{"name", "ferrox-asm"}, {"version", "1.0"}}}};
}

// The document is keyed by the path of its URI, so opening it again replaces its text and version;
// a missing version counts as 0.
void didOpen(Server& server, const Json& params, double now) {
    const Json& item = params.at("textDocument");
    const std::string uri = item.at("uri").get<std::string>();
    Document& d = server.documents[pathOfUri(uri)];
    d.uri = uri;
    d.text = item.at("text").get<std::string>();
    d.version =
        item.contains("version") && item["version"].is_number_integer() ? item["version"].get<int64_t>() : 0;
    markChanged(server, d, now, true);
}

void didChange(Server& server, const Json& params, double now) {
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const auto it = server.documents.find(pathOfUri(uri));
    if (it == server.documents.end())
        return logMessage(server, kMessageWarning, "change of a document not open: " + uri);
    Document& d = it->second;
    for (const Json& change : params.at("contentChanges")) {
        std::optional<Range> range;
        if (change.contains("range")) range = rangeOf(change["range"]);
        const std::string replacement = change.at("text").get<std::string>();
        // Changes apply in order, each to the text left by the ones before it; a change with no
        // range replaces the whole text.
        if (!applyEdit(d.text, range, replacement, server.encoding)) {
            // A notification has no answer: the client hears of it in its log, and the text stays as
            // it was until the client sends the whole of it again.
            logMessage(server, kMessageError,
                       "edit outside " + uri + " (line " + std::to_string(range->start.line) + " to " +
                           std::to_string(range->end.line) + "): ignored");
            // Later changes in the same message are still applied.
            continue;
        }
    }
    // The version moves only when the client sends an integer one.
    if (params["textDocument"].contains("version") && params["textDocument"]["version"].is_number_integer())
        d.version = params["textDocument"]["version"].get<int64_t>();
    markChanged(server, d, now, false);
}

void didClose(Server& server, const Json& params) {
    // Closing drops the document and its cached analysis, and sends empty diagnostics for every
    // file it had published to, included files as well.
    const std::string path = pathOfUri(params.at("textDocument").at("uri").get<std::string>());
    server.documents.erase(path);
    server.analyses.erase(path);
    ++server.revision;
    for (const std::string& file : server.published[path])
        notify(server, "textDocument/publishDiagnostics",
               {{"uri", uriOfPath(file)}, {"diagnostics", Json::array()}});
    server.published.erase(path);
}

// The view of the document a request names, with the analysis in which it is the source assembled.
std::optional<View> viewOf(Server& server, const Json& params) {
    const std::string path = pathOfUri(params.at("textDocument").at("uri").get<std::string>());
    if (!server.documents.count(path)) return std::nullopt;
    // This may build the analysis; the document's own file is expected to be in it, as it is the
    // source assembled.
    const Analysis& analysis = analysisOf(server, path);
    return View{analysis, *analysis.file(path), path, server.encoding};
}

// A position past the document's end is answered as if at its last line.
Position clamped(const View& view, Position p) {
    const int last = int(view.file.starts.size()) - 1;
    return {std::clamp(p.line, 0, last), std::max(p.character, 0)};
}

constexpr std::string_view kDocumentMethods[] = {
    "textDocument/hover",      "textDocument/completion",        "textDocument/definition",
    "textDocument/references", "textDocument/documentHighlight", "textDocument/prepareRename",
    "textDocument/rename",     "textDocument/documentSymbol",    "textDocument/inlayHint",
    "textDocument/formatting"};

// Returns the result to send, or a null Json after already queuing an error, which request detects
// through answered.
Json runRequest(Server& server, const std::string& method, const Json& params, const Json& id) {
    if (method != "workspace/symbol" && std::find(std::begin(kDocumentMethods), std::end(kDocumentMethods),
                                                  method) == std::end(kDocumentMethods)) {
        fail(server, id, kMethodNotFound, "unknown method '" + method + "'");
        return Json();
    }
    // Searches the analysis of every open document; seen drops a symbol found again through
    // another document's includes.
    if (method == "workspace/symbol") {
        Json list = Json::array();
        std::set<std::string> seen;
        const std::string query = params.contains("query") ? params["query"].get<std::string>() : "";
        std::vector<std::string> paths;
        for (const auto& [path, document] : server.documents) paths.push_back(path);
        for (const std::string& path : paths)
            addWorkspaceSymbols(analysisOf(server, path), query, server.encoding, list, seen);
        return list;
    }
    const std::optional<View> view = viewOf(server, params);
    if (!view) {
        fail(server, id, kInvalidParams, "the document is not open");
        return Json();
    }
    // Position is read only by the methods that need it, so documentSymbol carries no position.
    auto at = [&] { return clamped(*view, positionOf(params.at("position"))); };
    if (method == "textDocument/hover") return hover(*view, at());
    if (method == "textDocument/completion") return completion(*view, at());
    if (method == "textDocument/definition") return definition(*view, at());
    if (method == "textDocument/references") {
        const bool declaration =
            params.contains("context") && params["context"].value("includeDeclaration", false);
        return references(*view, at(), declaration);
    }
    if (method == "textDocument/documentHighlight") return highlights(*view, at());
    if (method == "textDocument/prepareRename") return prepareRename(*view, at());
    if (method == "textDocument/rename") {
        RenameResult result = rename(*view, at(), params.at("newName").get<std::string>());
        if (!result.refusal.empty()) {
            fail(server, id, kRequestFailed, result.refusal);
            return Json();
        }
        return result.edit;
    }
    if (method == "textDocument/documentSymbol") return documentSymbols(*view);
    if (method == "textDocument/inlayHint") return inlayHints(*view, rangeOf(params.at("range")));
    if (method == "textDocument/formatting") {
        // The resolver is given a lookup into open documents, so formatting sees the editor's text
        // of an open include.
        AssemblyOptions options =
            assemblyOptions(server.settings, server.lastFolders, view->path, view->file.text, nullptr);
        options.resolveInclude = includeResolver(
            options.includeFolders,
            [&server](const std::string& p) -> const std::string* {
                const auto it = server.documents.find(p);
                return it == server.documents.end() ? nullptr : &it->second.text;
            },
            nullptr);
        return formatting(*view, options);
    }
    // Unreachable for the methods listed in kDocumentMethods, each handled above.
    return Json();
}

// Anything queued since before means a handler already failed the request, which must then get no
// second answer.
bool answered(const Server& server, std::size_t before) { return server.outgoing.size() > before; }

void request(Server& server, const std::string& method, const Json& params, const Json& id) {
    if (method == "initialize") {
        // A second initialize is refused; the first sets initialized through initializeResult.
        if (server.initialized) return fail(server, id, kInvalidRequest, "initialize was already sent");
        return answer(server, id, initializeResult(server, params));
    }
    if (!server.initialized) return fail(server, id, kServerNotInitialized, "initialize first");
    // After shutdown every request but a second initialize is refused, including another shutdown.
    if (server.shutdown) return fail(server, id, kInvalidRequest, "the server is shutting down");
    if (method == "shutdown") {
        server.shutdown = true;
        return answer(server, id, nullptr);
    }
    const std::size_t before = server.outgoing.size();
    Json result = runRequest(server, method, params, id);
    if (!answered(server, before)) answer(server, id, std::move(result));
}

void notification(Server& server, const std::string& method, const Json& params, double now) {
    if (method == "exit") {
        // exit is honoured in any state; exitStatus then reports whether shutdown came first.
        server.exited = true;
        return;
    }
    // Before initialize or after shutdown, other notifications are dropped without a reply, as
    // notifications get none.
    if (!server.initialized || server.shutdown) return;
    if (method == "textDocument/didOpen") return didOpen(server, params, now);
    if (method == "textDocument/didChange") return didChange(server, params, now);
    if (method == "textDocument/didClose") return didClose(server, params);
    if (method == "workspace/didChangeConfiguration" && params.contains("settings"))
        return readSettings(server, params["settings"]);
    // initialized, didSave, $/cancelRequest, $/setTrace and the like need nothing.
}

}  // namespace

// Requires path to be open: documents.at throws otherwise, which receive reports as an internal
// error.
const Analysis& analysisOf(Server& server, const std::string& path) {
    Server::Cached& cached = server.analyses[path];
    // A default-made Cached has an empty root, so a path seen for the first time is always
    // analysed.
    if (cached.revision == server.revision && !cached.analysis.root.empty()) return cached.analysis;
    // Included files that are open are read from the editor's text instead of disk.
    const OpenText open = [&server](const std::string& p) -> const std::string* {
        const auto it = server.documents.find(p);
        return it == server.documents.end() ? nullptr : &it->second.text;
    };
    cached.analysis =
        analyse(path, server.documents.at(path).text, server.settings, server.lastFolders, open);
    cached.revision = server.revision;
    return cached.analysis;
}

void receive(Server& server, std::string_view message, double now) {
    // Parsing without exceptions returns a discarded value for bad JSON, answered with a null id
    // since none can be read.
    Json parsed = Json::parse(message, nullptr, false);
    if (parsed.is_discarded()) return fail(server, nullptr, kParseError, "the message is not JSON");
    if (!parsed.is_object() || !parsed.contains("method") || !parsed["method"].is_string()) {
        // A message carrying result is a client's reply to a server request, and needs no answer.
        if (parsed.is_object() && parsed.contains("result")) return;  // an answer to a request of ours
        const Json id = parsed.is_object() && parsed.contains("id") ? parsed["id"] : Json();
        return fail(server, id, kInvalidRequest, "a request needs a method");
    }
    const std::string method = parsed["method"].get<std::string>();
    const Json params = parsed.contains("params") ? parsed["params"] : Json::object();
    // Only an integer or string id makes a request; any other id, null included, is handled as a
    // notification.
    const bool isRequest =
        parsed.contains("id") && (parsed["id"].is_number_integer() || parsed["id"].is_string());
    const std::size_t before = server.outgoing.size();
    try {
        if (isRequest)
            request(server, method, params, parsed["id"]);
        else
            notification(server, method, params, now);
    } catch (const Json::exception& e) {
        // Output queued by the failed handler is removed so the client sees a single error in its
        // place.
        server.outgoing.resize(before);
        if (isRequest)
            fail(server, parsed["id"], kInvalidParams, std::string("bad parameters: ") + e.what());
        else
            logMessage(server, kMessageError, method + ": bad parameters: " + e.what());
    } catch (const std::exception& e) {
        server.outgoing.resize(before);
        if (isRequest)
            fail(server, parsed["id"], kInternalError, e.what());
        else
            logMessage(server, kMessageError, method + ": " + e.what());
    }
}

// Returns -1 when nothing is due, else the earliest due time: with a debounce of 0.5 and a longest
// wait of 2, edits at 0, 1.0 and 1.8 are due at min(2.3, 2.0) = 2.0.
double nextDiagnosticsTime(const Server& server) {
    double next = -1;
    for (const auto& [path, d] : server.documents) {
        if (!d.diagnosticsDue) continue;
        const double due = std::min(d.lastChange + kDebounceSeconds, d.firstChange + kLongestWaitSeconds);
        if (next < 0 || due < next) next = due;
    }
    return next;
}

// With all set, every due document is published whatever its time.
void publishDiagnostics(Server& server, double now, bool all) {
    std::vector<std::string> due;
    for (const auto& [path, d] : server.documents)
        if (d.diagnosticsDue &&
            (all || now >= std::min(d.lastChange + kDebounceSeconds, d.firstChange + kLongestWaitSeconds)))
            due.push_back(path);
    for (const std::string& path : due) {
        Document& document = server.documents.at(path);
        document.diagnosticsDue = false;
        const Analysis& analysis = analysisOf(server, path);
        std::map<std::string, Json> byFile = diagnosticsByFile(analysis, server.encoding);
        std::set<std::string>& published = server.published[path];
        // Files published to before but clean now get an empty list, so their old diagnostics
        // disappear.
        for (const std::string& before : published)
            if (!byFile.count(before)) byFile[before] = Json::array();
        published.clear();
        for (auto& [file, list] : byFile) {
            // The document's own URI is the client's exact string, so it matches the open
            // document; other files get one made from their path.
            Json params = {{"uri", file == path ? document.uri : uriOfPath(file)},
                           {"diagnostics", std::move(list)}};
            // Only the document assembled carries a version; included files have none in this
            // request.
            if (file == path) params["version"] = document.version;
            notify(server, "textDocument/publishDiagnostics", std::move(params));
            published.insert(file);
        }
    }
}

// 0 only when shutdown preceded exit.
int exitStatus(const Server& server) { return server.shutdown ? 0 : 1; }

}  // namespace ferrox::langserver
