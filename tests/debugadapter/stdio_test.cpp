// The real ferrox --dap over pipes: framing errors answered and read past, and a client that goes away
// without disconnect (its end of the pipe closed, or SIGTERM as Emacs's dap-mode sends) ends the adapter
// at once with status 0, during a run as well as between requests.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "protocolframing/message_framing.h"
#include "tests/support/temporary_folder.h"

// Passed to posix_spawn so that the adapter inherits the test's environment.
extern char** environ;

namespace ferrox::debugadapter::testing {
namespace {

using Json = nlohmann::json;
using ferrox::testing::TemporaryFolder;

// The adapter runs as a child process: the parent writes requests to in, which is the child's
// stdin, and reads framed messages from out, which is the child's stdout. seq numbers each request
// from 1.
struct AdapterProcess {
    pid_t pid = 0;
    int in = -1, out = -1;
    framing::MessageReader reader;
    int64_t seq = 0;

    AdapterProcess() {
        int toChild[2], fromChild[2];
        EXPECT_EQ(::pipe(toChild), 0);
        EXPECT_EQ(::pipe(fromChild), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, the pipe ends become stdin and stdout. The parent's ends are closed there
        // so that closing in gives the child end of input, which the GoneAway tests rely on.
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        // posix_spawn takes mutable char pointers, so the strings are copied into arrays.
        char program[] = FERROX_BINARY;
        char option[] = "--dap";
        char* argv[] = {program, option, nullptr};
        EXPECT_EQ(::posix_spawn(&pid, program, &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in = toChild[1];
        out = fromChild[0];
    }
    // Any child still running is killed and reaped. waitForEnd sets pid to 0 once the child has
    // been reaped, and a test that closes in sets it to -1.
    ~AdapterProcess() {
        if (in >= 0) ::close(in);
        ::close(out);
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    void write(const std::string& bytes) {
        // The whole message must go out in a single write.
        ASSERT_EQ(::write(in, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void request(const std::string& command, const Json& arguments = Json::object()) {
        write(framing::framed(
            Json{{"seq", ++seq}, {"type", "request"}, {"command", command}, {"arguments", arguments}}
                .dump()));
    }

    // The messages up to and including the first for which `last` holds (10 s at most).
    template <typename Last>
    std::vector<Json> readUntil(Last last) {
        std::vector<Json> messages;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        char buffer[4096];
        while (std::chrono::steady_clock::now() < deadline) {
            // Frames already buffered are handled before waiting for more bytes. Any status other
            // than NeedMore or Message fails the test.
            for (framing::Frame f = framing::nextFrame(reader); f.status != framing::FrameStatus::NeedMore;
                 f = framing::nextFrame(reader)) {
                EXPECT_EQ(f.status, framing::FrameStatus::Message);
                // Parsing without exceptions yields a discarded value for a body that is not JSON,
                // and that is reported with the body.
                messages.push_back(Json::parse(f.body, nullptr, false));
                EXPECT_FALSE(messages.back().is_discarded()) << f.body;
                if (last(messages.back())) return messages;
            }
            pollfd wait{out, POLLIN, 0};
            // The pipe is polled in 100 ms slices, so the deadline is checked regularly even when
            // nothing arrives.
            if (::poll(&wait, 1, 100) <= 0) continue;
            const ssize_t n = ::read(out, buffer, sizeof buffer);
            // End of file or a read error ends the wait, and everything seen is reported as a
            // failure.
            if (n <= 0) break;
            framing::feed(reader, std::string_view(buffer, std::size_t(n)));
        }
        std::string seen;
        for (const Json& m : messages) seen += m.dump() + "\n";
        ADD_FAILURE() << "no such message came; came:\n" << seen;
        return messages;
    }

    // The exit status, or -1 when it has not ended within 5 s.
    int waitForEnd() {
        // The loop polls 500 times at 10 ms each, which is 5 s. A death by signal is returned as
        // 128 plus the signal number, as shells report it.
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            ::usleep(10000);
        }
        return -1;
    }
};

bool isResponseTo(const Json& m, const std::string& command) {
    return m.value("type", "") == "response" && m.value("command", "") == command;
}

TEST(StdioAdapter, ABadHeaderIsSaidAndTheNextMessageRead) {
    AdapterProcess adapter;
    // The length is not a number, so the adapter reports it as an output event and reads on.
    adapter.write("Content-Length: x\r\n\r\n");
    // A correctly framed body of 3 bytes that is not valid JSON gets an unsuccessful response.
    adapter.write("Content-Length: 3\r\n\r\n{x}");
    adapter.request("initialize");
    const std::vector<Json> messages =
        adapter.readUntil([](const Json& m) { return isResponseTo(m, "initialize"); });
    // There are exactly three messages: one for each bad frame, then the initialize response.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].value("event", ""), "output");  // the bad header, in the client's console
    EXPECT_FALSE(messages[1].value("success", true));     // the broken JSON, answered
    EXPECT_TRUE(messages[2].value("success", false));
    adapter.request("disconnect");
    adapter.readUntil([](const Json& m) { return isResponseTo(m, "disconnect"); });
    EXPECT_EQ(adapter.waitForEnd(), 0);
}

// The parameter is true for SIGTERM and false for closing the input.
struct GoneAway : ::testing::TestWithParam<bool> {};  // SIGTERM, or the input closed

TEST_P(GoneAway, WhileTheProgramRunsTheAdapterEndsAtOnce) {
    TemporaryFolder folder{"dap_stdio"};
    folder.write("spin.asm", "        ORG $1000\nSTART   BRA START\n        END START\n");
    AdapterProcess adapter;
    adapter.request("initialize");
    adapter.request("launch", {{"program", folder.file("spin.asm")}, {"log", true}});
    adapter.request("configurationDone");
    // The configurationDone response shows that the endless run has begun.
    adapter.readUntil([](const Json& m) { return isResponseTo(m, "configurationDone"); });
    ::usleep(100000);  // well into the run
    if (GetParam()) {
        ::kill(adapter.pid, SIGTERM);
    } else {
        ::close(adapter.in);
        // Marking in as closed keeps the destructor from closing it a second time.
        adapter.in = -1;
    }
    // The adapter must exit with status 0 within 5 s, even though the program never ends by
    // itself.
    EXPECT_EQ(adapter.waitForEnd(), 0);
    // With "log" set to true, the log is written next to the program as spin.log.
    EXPECT_GT(folder.read("spin.log").size(), 0u);  // the log written, and closed
}

INSTANTIATE_TEST_SUITE_P(SignalOrClosedInput, GoneAway, ::testing::Bool());

}  // namespace
}  // namespace ferrox::debugadapter::testing
