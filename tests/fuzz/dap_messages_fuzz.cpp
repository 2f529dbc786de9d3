// The debug adapter's input as bytes: framing, JSON and the requests themselves. The first byte picks
// the size of the pieces the bytes are fed in, and whether the program sum.obj of the run folder is
// launched first, so that the requests after it meet a live session. Nothing may crash, every message
// the adapter sends must be JSON that parses, and every message it is given gets exactly one response.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "debugadapter/adapter.h"
#include "fuzz_check.h"
#include "protocolframing/message_framing.h"

namespace {

using Json = nlohmann::json;

// The responses among what the adapter sent; every message must parse.
int responsesIn(ferrox::debugadapter::Adapter& adapter) {
    int responses = 0;
    for (const std::string& out : adapter.outgoing) {
        const Json message = Json::parse(out, nullptr, false);
        FUZZ_CHECK(!message.is_discarded() && message.is_object());
        if (message.value("type", "") == "response") ++responses;
    }
    adapter.outgoing.clear();
    return responses;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace ferrox::debugadapter;
    using namespace ferrox::framing;
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    Adapter adapter;
    adapter.setup.assembler = "/nonexistent/ferrox-asm";  // a fuzzed .asm is never assembled
    adapter.setup.sharedFolders = {FERROX_RUN_FOLDER};
    if (data[0] & 0x80) {
        receive(adapter, R"({"seq":1,"type":"request","command":"initialize","arguments":{}})");
        receive(adapter, R"({"seq":2,"type":"request","command":"launch","arguments":{"program":")" +
                             std::string(FERROX_RUN_FOLDER) + R"(/sum.obj","stopOnEntry":true}})");
        FUZZ_CHECK(responsesIn(adapter) == 2);
        FUZZ_CHECK(adapter.session != nullptr);
    }
    MessageReader reader;
    for (std::size_t at = 0; at < bytes.size() && !adapter.finished; at += piece) {
        feed(reader, bytes.substr(at, piece));
        for (Frame f = nextFrame(reader); f.status != FrameStatus::NeedMore && !adapter.finished;
             f = nextFrame(reader)) {
            if (f.status != FrameStatus::Message) continue;
            receive(adapter, f.body);
            FUZZ_CHECK(responsesIn(adapter) == 1);
            // A bounded run: a fuzzed continue may aim at a program that never stops.
            for (int slice = 0; slice < 16 && running(adapter); ++slice) runSlice(adapter, 4096);
            FUZZ_CHECK(responsesIn(adapter) == 0);
        }
    }
    abandon(adapter);
    return 0;
}
