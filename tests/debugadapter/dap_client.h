// A client driving the adapter in-process: requests in as the protocol's JSON, responses and events
// out, the program run in slices as ferrox --dap runs it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "debugadapter/adapter.h"
#include "tests/support/temporary_folder.h"

namespace ferrox::debugadapter::testing {

using Json = nlohmann::json;

struct DapClient {
    Adapter adapter;
    int64_t seq = 0;
    std::vector<Json> events;  // every event so far, in order

    DapClient() {
        adapter.setup.assembler = FERROX_ASM;
        adapter.setup.sharedFolders = {FERROX_RUN_FOLDER};
    }

    // Every message the adapter sent must be JSON; the events are kept, the responses returned.
    std::vector<Json> take() {
        std::vector<Json> responses;
        for (const std::string& text : adapter.outgoing) {
            Json message = Json::parse(text, nullptr, false);
            EXPECT_FALSE(message.is_discarded()) << text;
            if (message.value("type", "") == "event") {
                events.push_back(std::move(message));
            } else {
                responses.push_back(std::move(message));
            }
        }
        adapter.outgoing.clear();
        return responses;
    }

    // Sends the text as it is; the one response to it.
    Json sendText(const std::string& text) {
        receive(adapter, text);
        std::vector<Json> responses = take();
        EXPECT_EQ(responses.size(), 1u) << text;
        return responses.empty() ? Json() : responses.front();
    }

    Json request(const std::string& command, const Json& arguments = Json::object()) {
        const Json message = {
            {"seq", ++seq}, {"type", "request"}, {"command", command}, {"arguments", arguments}};
        Json response = sendText(message.dump());
        EXPECT_EQ(response.value("request_seq", int64_t(-1)), seq) << response.dump();
        EXPECT_EQ(response.value("command", ""), command) << response.dump();
        return response;
    }

    // The response's body, after checking it succeeded.
    Json ok(const std::string& command, const Json& arguments = Json::object()) {
        Json response = request(command, arguments);
        EXPECT_TRUE(response.value("success", false)) << command << ": " << response.dump();
        return response.value("body", Json::object());
    }

    // Runs the program until it stops, waits or ends (as the front end does between two looks at its
    // input); the events that came meanwhile.
    std::size_t run() {
        const std::size_t before = events.size();
        for (int slices = 0; running(adapter) && slices < 100000; ++slices) runSlice(adapter, 1u << 16);
        take();
        return before;
    }

    // The last event of that name, or null.
    Json lastEvent(const std::string& name) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->value("event", "") == name) return *it;
        return Json();
    }

    std::string printed() const {
        std::string text;
        for (const Json& e : events)
            if (e.value("event", "") == "output" && e["body"].value("category", "") == "stdout")
                text += e["body"].value("output", "");
        return text;
    }

    // The frames of the stack, after a stop.
    Json frames() { return ok("stackTrace", {{"threadId", 1}})["stackFrames"]; }

    Json variables(int64_t reference) {
        Json byName = Json::object();
        const Json body = ok("variables", {{"variablesReference", reference}});
        for (const Json& v : body["variables"]) byName[v["name"].get<std::string>()] = v;
        return byName;
    }
};

// An example copied into a folder of the test's own, so that assembling it writes nothing elsewhere.
inline std::string copyExample(const ferrox::testing::TemporaryFolder& folder, const std::string& name) {
    std::filesystem::copy_file(std::filesystem::path(FERROX_SOURCE_FOLDER) / "examples" / name,
                               folder.path / name);
    return folder.file(name);
}

}  // namespace ferrox::debugadapter::testing
