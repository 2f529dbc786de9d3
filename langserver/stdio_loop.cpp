/*
 * Runs the server on one thread over two file descriptors. Each turn polls the input with a
 * timeout that ends when the next diagnostics are due, feeds what it read to the frame reader, and
 * hands each complete frame to receive. It then publishes any diagnostics that are due and writes
 * the messages queued in server.outgoing, the server's only path to the output.
 */
#include "langserver/stdio_loop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>

#include "langserver/server.h"
#include "protocolframing/message_framing.h"

namespace ferrox::langserver {

using namespace ferrox::framing;

namespace {

// The steady clock is used because the server compares only differences between these times, and
// wall-clock changes must not move them.
double secondsNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool flush(Server& server, int output) { return framing::sendMessages(output, server.outgoing); }

}  // namespace

int runStdioServer(int input, int output, const std::vector<std::string>& lastFolders) {
    std::signal(SIGPIPE, SIG_IGN);  // a client gone away is a failed write, not a killed server
    Server server;
    server.lastFolders = lastFolders;
    MessageReader reader;
    // One 64 KiB buffer is reused on every read; the reader puts together messages that arrive
    // over several reads.
    std::string buffer(65536, '\0');
    for (;;) {
        const double due = nextDiagnosticsTime(server);
        int timeout = -1;
        // The wait is rounded to whole milliseconds and never negative: due 0.1234 s from now
        // gives int(123.4 + 0.5) = 123. The value -1 waits without limit when no diagnostics are
        // pending.
        if (due >= 0) timeout = std::max(0, int((due - secondsNow()) * 1000.0 + 0.5));
        pollfd wait{input, POLLIN, 0};
        const int ready = ::poll(&wait, 1, timeout);
        if (ready < 0 && errno != EINTR) return 1;
        if (ready > 0) {
            const ssize_t n = ::read(input, buffer.data(), buffer.size());
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            // Here exitStatus gives 0 only if a shutdown request came first.
            if (n <= 0) return exitStatus(server);  // the client closed the input without exit
            feed(reader, std::string_view(buffer.data(), std::size_t(n)));
            for (Frame frame = nextFrame(reader); frame.status != FrameStatus::NeedMore;
                 frame = nextFrame(reader)) {
                if (frame.status == FrameStatus::Message) {
                    receive(server, frame.body, secondsNow());
                } else {
                    // A bad frame is answered with a JSON-RPC parse error (-32700, id null), and
                    // reading goes on with the next frame.
                    const char* what = frame.status == FrameStatus::TooLarge
                                           ? "message too large: skipped"
                                           : "malformed message header: skipped";
                    server.outgoing.push_back(
                        std::string(R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":")") +
                        what + "\"}}");
                }
                // The loop stops as soon as exit is handled; frames that arrived after it are not
                // handled.
                if (server.exited) {
                    flush(server, output);
                    return exitStatus(server);
                }
            }
        }
        // This check runs whether the poll timed out or input arrived, so diagnostics go out on
        // time even during a steady stream of messages.
        if (nextDiagnosticsTime(server) >= 0) publishDiagnostics(server, secondsNow());
        // A failed write, for example to a client that has gone (SIGPIPE is ignored), ends the
        // server with status 1.
        if (!server.outgoing.empty() && !flush(server, output)) return 1;
    }
}

}  // namespace ferrox::langserver
