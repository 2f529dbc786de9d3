// The language server's state and its answer to each message: the protocol layer only. Every answer
// comes from one run of the assembler over the document (analysis.h); the features translate what it
// found into the protocol's terms. The stdio loop (stdio_loop.h) feeds it messages and the time.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "langserver/analysis.h"
#include "langserver/text_positions.h"

namespace ferrox::langserver {

// How long diagnostics wait after a change for the next one, and how long at most while the changes
// keep coming: typing assembles once per pause, not once per key.
constexpr double kDebounceSeconds = 0.15;
constexpr double kLongestWaitSeconds = 0.6;

struct Document {
    std::string uri;  // as the client wrote it
    std::string text;
    int64_t version = 0;
    bool diagnosticsDue = true;
    double firstChange = 0, lastChange = 0;  // since the diagnostics last went out
};

struct Server {
    Settings settings;
    std::vector<std::string> lastFolders;  // searched after every -I: the run folder, share/ferrox
    PositionEncoding encoding = PositionEncoding::Utf16;
    bool initialized = false;
    bool shutdown = false;
    bool exited = false;
    std::map<std::string, Document> documents;  // open documents by path
    uint64_t revision = 0;                      // counts every change of a text or the settings
    struct Cached {
        uint64_t revision = 0;
        Analysis analysis;
    };
    std::map<std::string, Cached> analyses;                  // by the open document's path
    std::map<std::string, std::set<std::string>> published;  // document -> files it published for
    std::vector<std::string> outgoing;                       // JSON messages to send, in order
};

// Handles one message (a JSON text) received at time `now` (seconds, any origin); answers and
// notifications go to server.outgoing.
void receive(Server& server, std::string_view message, double now);

// Publishes the diagnostics that are due at `now`; with `all`, every pending one at once.
void publishDiagnostics(Server& server, double now, bool all = false);

// When the next diagnostics are due; a negative number when none are waiting.
double nextDiagnosticsTime(const Server& server);

// The current analysis of an open document (assembled again only when something changed).
const Analysis& analysisOf(Server& server, const std::string& path);

// The exit status once the client has sent exit: 0 after shutdown, 1 without.
int exitStatus(const Server& server);

}  // namespace ferrox::langserver
