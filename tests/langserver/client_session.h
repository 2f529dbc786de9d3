// A client driving the server in-process: it opens documents, sends requests and reads the answers and
// notifications as the protocol's JSON.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "langserver/server.h"
#include "langserver/uri.h"

namespace ferrox::langserver::testing {

using Json = nlohmann::json;

// Holds the server in-process: send hands it text as if it had arrived, and take collects whatever
// it queued in outgoing.
struct ClientSession {
    Server server;
    // Request ids count up from 1, so the constructor's initialize takes 1.
    int nextId = 1;
    // The clock given to receive and publishDiagnostics; tests move it to see when diagnostics
    // fall due.
    double now = 0;

    // Runs the handshake, an initialize request then the initialized notification, so every
    // session is ready before a test uses it.
    explicit ClientSession(Json initializationOptions = Json::object()) {
        const Json answer = request("initialize", {{"capabilities", Json::object()},
                                                   {"initializationOptions", initializationOptions}});
        EXPECT_TRUE(answer.contains("result")) << answer.dump();
        notifyServer("initialized", Json::object());
    }

    void send(const Json& message) { receive(server, message.dump(), now); }

    // Drains outgoing, so each call returns only what was queued since the last one.
    std::vector<Json> take() {
        std::vector<Json> messages;
        for (const std::string& text : server.outgoing) messages.push_back(Json::parse(text));
        server.outgoing.clear();
        return messages;
    }

    // The answer to a request (the notifications sent meanwhile are dropped).
    Json request(const std::string& method, const Json& params) {
        // Because take empties outgoing, any notification queued alongside the answer is lost to
        // the test.
        const int id = nextId++;
        send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
        for (Json& m : take())
            if (m.contains("id") && m["id"] == id) return m;
        // After recording the failure it returns null JSON, so the test goes on and fails on its
        // own checks.
        ADD_FAILURE() << "no answer to " << method;
        return Json();
    }

    void notifyServer(const std::string& method, const Json& params) {
        send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
    }

    // Opens as version 1; later didChange calls in the tests use versions above it.
    void open(const std::string& path, const std::string& text) {
        notifyServer(
            "textDocument/didOpen",
            {{"textDocument",
              {{"uri", uriOfPath(path)}, {"languageId", "asm6809"}, {"version", 1}, {"text", text}}}});
    }

    // The diagnostics published for each URI once every pending one is due.
    std::map<std::string, Json> diagnostics() {
        publishDiagnostics(server, now, true);
        std::map<std::string, Json> byUri;
        for (Json& m : take())
            if (m.value("method", "") == "textDocument/publishDiagnostics")
                byUri[m["params"]["uri"].get<std::string>()] = m["params"]["diagnostics"];
        return byUri;
    }

    // Builds the textDocument and zero-based position every positional request needs; extra
    // carries the rest, such as context or newName.
    Json at(const std::string& method, const std::string& path, int line, int character,
            Json extra = Json::object()) {
        extra["textDocument"] = {{"uri", uriOfPath(path)}};
        extra["position"] = {{"line", line}, {"character", character}};
        return request(method, extra);
    }
};

// A folder of its own for a test's files, removed afterwards.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        // The folder is named by the run's random seed and the current test's name.
        path = std::filesystem::temp_directory_path() /
               ("ferrox-lsp-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string write(const std::string& name, const std::string& text) const {
        // Binary mode writes the text byte for byte with no newline translation; the full path is
        // returned for opening the file.
        std::ofstream(path / name, std::ios::binary) << text;
        return (path / name).string();
    }
};

}  // namespace ferrox::langserver::testing
