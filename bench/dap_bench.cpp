// A step request's round trip through ferrox --dap: the real adapter over pipes, as an editor talks to
// it. sum.asm is launched stopped at its entry; then each step in and each step back is timed from the
// request written to its stopped event read (the response and the event both framed and parsed). The
// median and the 99th percentile of 500 of each.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "protocolframing/message_framing.h"

extern char** environ;

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
namespace framing = ferrox::framing;

struct Adapter {
    pid_t pid = 0;
    int toAdapter = -1, fromAdapter = -1;
    framing::MessageReader reader;
    int64_t seq = 0;
};

bool start(Adapter& a) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char program[] = FERROX_BINARY;
    char option[] = "--dap";
    char* argv[] = {program, option, nullptr};
    const int spawned = ::posix_spawn(&a.pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    a.toAdapter = in[1];
    a.fromAdapter = out[0];
    return spawned == 0;
}

void send(Adapter& a, const std::string& command, const Json& arguments) {
    const std::string text = framing::framed(
        Json{{"seq", ++a.seq}, {"type", "request"}, {"command", command}, {"arguments", arguments}}.dump());
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(a.toAdapter, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += std::size_t(n);
    }
}

// Reads until a message for which `wanted` holds; false when the adapter went away.
template <typename Wanted>
bool readUntil(Adapter& a, Wanted wanted) {
    char buffer[65536];
    for (;;) {
        for (framing::Frame f = framing::nextFrame(a.reader); f.status != framing::FrameStatus::NeedMore;
             f = framing::nextFrame(a.reader))
            if (f.status == framing::FrameStatus::Message && wanted(Json::parse(f.body, nullptr, false)))
                return true;
        const ssize_t n = ::read(a.fromAdapter, buffer, sizeof buffer);
        if (n <= 0) return false;
        framing::feed(a.reader, std::string_view(buffer, std::size_t(n)));
    }
}

bool isStop(const Json& m) { return m.is_object() && m.value("event", "") == "stopped"; }

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

}  // namespace

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ferrox-dap-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::filesystem::path(FERROX_SOURCE_FOLDER) / "examples" / "sum.asm",
                               folder / "sum.asm", std::filesystem::copy_options::overwrite_existing);
    Adapter a;
    if (!start(a)) {
        std::fprintf(stderr, "cannot start %s --dap\n", FERROX_BINARY);
        return 1;
    }
    send(a, "initialize", {{"adapterID", "bench"}});
    send(a, "launch", {{"program", (folder / "sum.asm").string()}, {"stopOnEntry", true}});
    send(a, "configurationDone", Json::object());
    if (!readUntil(a, isStop)) {
        std::fprintf(stderr, "ferrox --dap did not stop at the entry\n");
        return 1;
    }
    constexpr int kRounds = 500;
    std::vector<double> forward, back;
    for (int i = 0; i < kRounds; ++i) {
        for (const char* command : {"stepIn", "stepBack"}) {
            const auto t0 = Clock::now();
            send(a, command, {{"threadId", 1}});
            if (!readUntil(a, isStop)) {
                std::fprintf(stderr, "ferrox --dap ended during %s\n", command);
                return 1;
            }
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            (command[4] == 'I' ? forward : back).push_back(ms);
        }
    }
    send(a, "disconnect", Json::object());
    readUntil(a, [](const Json& m) { return m.is_object() && m.value("command", "") == "disconnect"; });
    ::close(a.toAdapter);
    int status = 0;
    ::waitpid(a.pid, &status, 0);
    std::filesystem::remove_all(folder);
    std::printf("ferrox --dap, a step's round trip (request written to stopped event read), %d of each:\n",
                kRounds);
    std::printf("  stepIn    median %.3f ms, 99th percentile %.3f ms  (aim: <= 5 ms)\n",
                percentile(forward, 0.5), percentile(forward, 0.99));
    std::printf("  stepBack  median %.3f ms, 99th percentile %.3f ms  (aim: <= 5 ms)\n",
                percentile(back, 0.5), percentile(back, 0.99));
    return 0;
}
