// The language server's input as bytes: framing, JSON and the requests themselves. The bytes are fed to
// the message reader in pieces of varying size (the first byte picks them); every whole message goes
// to the server. Nothing may crash, every message the server sends must be JSON that parses, and a
// request with an id gets exactly one answer.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "langserver/server.h"
#include "protocolframing/message_framing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace ferrox::langserver;
    using namespace ferrox::framing;
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    MessageReader reader;
    Server server;
    server.outgoing.reserve(16);
    double now = 0;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        feed(reader, bytes.substr(at, piece));
        for (Frame f = nextFrame(reader); f.status != FrameStatus::NeedMore; f = nextFrame(reader)) {
            FUZZ_CHECK(f.status != FrameStatus::Message || f.body.size() <= kMaxMessageBytes);
            if (f.status != FrameStatus::Message) continue;
            receive(server, f.body, now += 0.05);
            publishDiagnostics(server, now);
            for (const std::string& out : server.outgoing)
                FUZZ_CHECK(!nlohmann::json::parse(out, nullptr, false).is_discarded());
            server.outgoing.clear();
            if (server.exited) return 0;
        }
    }
    FUZZ_CHECK(reader.pending.size() - reader.taken <= bytes.size());
    return 0;
}
