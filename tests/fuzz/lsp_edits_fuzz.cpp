// Random edit sequences on an open document: the input is a starting text and a series of edits
// (each: a line, a character, a length and replacement bytes, read from the input). After every edit the
// server's diagnostics must be exactly those of a fresh assembly of the text it holds, and that text
// must be the one the same edits give when applied to a plain string by offsets.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "asm/assembler.h"
#include "asm/command_line.h"
#include "fuzz_check.h"
#include "langserver/server.h"
#include "langserver/text_positions.h"

namespace {

using namespace ferrox;
using namespace ferrox::langserver;
using Json = nlohmann::json;

struct Input {
    const uint8_t* data;
    std::size_t size, at = 0;
    uint8_t byte() { return at < size ? data[at++] : 0; }
    bool done() const { return at >= size; }
};

const char* kUri = "file:///fuzz/edit.asm";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Input in{data, size};
    std::string text;
    for (uint8_t n = in.byte(); n > 0 && !in.done(); --n) text += char(in.byte());
    Server server;
    receive(
        server,
        R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{"general":{"positionEncodings":["utf-8"]}}}})",
        0);
    receive(server,
            Json{{"jsonrpc", "2.0"},
                 {"method", "textDocument/didOpen"},
                 {"params", {{"textDocument", {{"uri", kUri}, {"version", 1}, {"text", text}}}}}}
                .dump(-1, ' ', false, Json::error_handler_t::replace),
            0);
    server.outgoing.clear();
    assembler::AssemblyOptions options;
    options.resolveInclude = assembler::fileResolver({});  // as the server finds includes
    std::string mirror = server.documents.begin()->second.text;
    for (int version = 2; !in.done() && version < 64; ++version) {
        const Position start{in.byte() % 24, in.byte() % 48};
        const Position end{start.line + in.byte() % 3, in.byte() % 48};
        std::string replacement;
        for (uint8_t n = in.byte() % 12; n > 0; --n) replacement += char(in.byte());
        const Json edit = {{"jsonrpc", "2.0"},
                           {"method", "textDocument/didChange"},
                           {"params",
                            {{"textDocument", {{"uri", kUri}, {"version", version}}},
                             {"contentChanges",
                              {{{"range",
                                 {{"start", {{"line", start.line}, {"character", start.character}}},
                                  {"end", {{"line", end.line}, {"character", end.character}}}}},
                                {"text", replacement}}}}}}};
        const std::string message = edit.dump(-1, ' ', false, Json::error_handler_t::replace);
        receive(server, message, version);
        // The replacement as the server received it (bytes that are not UTF-8 were replaced).
        const std::string sent =
            Json::parse(message)["params"]["contentChanges"][0]["text"].get<std::string>();
        applyEdit(mirror, Range{start, end}, sent, PositionEncoding::Utf8);
        const std::string& held = server.documents.begin()->second.text;
        FUZZ_CHECK(held == mirror);
        publishDiagnostics(server, version, true);
        const assembler::Assembly fresh = assembler::assemble({"/fuzz/edit.asm", held}, options);
        std::size_t published = 0;
        for (const std::string& out : server.outgoing) {
            const Json m = Json::parse(out);
            if (m.value("method", "") != "textDocument/publishDiagnostics") continue;
            for (const Json& d : m["params"]["diagnostics"]) {
                FUZZ_CHECK(published < fresh.diagnostics.size());
                const assembler::Diagnostic& expected = fresh.diagnostics[published++];
                FUZZ_CHECK(d["message"].dump(-1, ' ', false, Json::error_handler_t::replace) ==
                           Json(expected.message).dump(-1, ' ', false, Json::error_handler_t::replace));
                FUZZ_CHECK(d["range"]["start"]["line"].get<int>() == std::max(expected.line - 1, 0));
            }
        }
        FUZZ_CHECK(published == fresh.diagnostics.size());
        server.outgoing.clear();
    }
    return 0;
}
