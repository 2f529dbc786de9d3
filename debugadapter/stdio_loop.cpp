#include "debugadapter/stdio_loop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>

#include "debugadapter/requests.h"
#include "protocolframing/message_framing.h"

namespace ferrox::debugadapter {
namespace {

volatile std::sig_atomic_t endAsked = 0;

extern "C" void askEnd(int) { endAsked = 1; }

bool flush(Adapter& adapter, int output) { return framing::sendMessages(output, adapter.outgoing); }

// Instructions per slice, kept near a few milliseconds whatever the program does.
struct SliceBudget {
    uint64_t instructions = 4096;  // grows to fit: a logged run takes far longer per instruction
    void adjust(double seconds) {
        if (seconds < 0.002 && instructions < (1u << 24)) instructions *= 2;
        if (seconds > 0.008 && instructions > 4096) instructions /= 2;
    }
};

}  // namespace

int runStdioAdapter(int input, int output, AdapterSetup setup) {
    // A client gone away is a failed write, not a killed adapter; a client that ends the adapter with a
    // signal (Emacs's dap-mode does, without disconnect) gets the session closed as for disconnect.
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction ending {};
    ending.sa_handler = askEnd;
    sigemptyset(&ending.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &ending, nullptr);

    Adapter adapter;
    adapter.setup = std::move(setup);
    framing::MessageReader reader;
    std::string buffer(65536, '\0');
    SliceBudget budget;
    while (!adapter.finished && !endAsked) {
        pollfd wait{input, POLLIN, 0};
        const int ready = ::poll(&wait, 1, running(adapter) ? 0 : -1);
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0) {
            const ssize_t n = ::read(input, buffer.data(), buffer.size());
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) break;  // the client closed its end without disconnect
            framing::feed(reader, std::string_view(buffer.data(), std::size_t(n)));
            for (framing::Frame frame = framing::nextFrame(reader);
                 frame.status != framing::FrameStatus::NeedMore; frame = framing::nextFrame(reader)) {
                if (frame.status == framing::FrameStatus::Message) {
                    receive(adapter, frame.body);
                } else {
                    // No request to answer: say it in the client's console, and read on.
                    sendEvent(adapter, "output",
                              {{"category", "stderr"},
                               {"output", frame.status == framing::FrameStatus::TooLarge
                                              ? "ferrox --dap: a message too large was skipped\n"
                                              : "ferrox --dap: a message with a bad header was skipped\n"}});
                }
                if (adapter.finished) break;
            }
        }
        if (running(adapter) && !adapter.finished) {
            const auto before = std::chrono::steady_clock::now();
            runSlice(adapter, budget.instructions);
            budget.adjust(std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
        }
        if (!flush(adapter, output)) break;
    }
    abandon(adapter);
    return 0;
}

}  // namespace ferrox::debugadapter
