// ferrox-asm --lsp on a program of 5,000 lines (the benchmark programs' kind of code, repeated under
// new names; it includes board.inc from rom/): the time from one edit (a character typed into an
// operand) to its diagnostics, hover on a mnemonic and on a name, and the server's memory (resident size
// before the document is opened and after). Each time is the median of 21 runs, in-process, without the
// debounce's wait.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "langserver/server.h"
#include "langserver/uri.h"

namespace {

using namespace ferrox::langserver;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

long residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// A block of 24 lines, made 209 times with its own names: 5,019 lines.
std::string program() {
    std::string text = "        INCLUDE \"board.inc\"\n        ORG     USERRAM\n";
    for (int b = 0; b < 209; ++b) {
        const std::string n = std::to_string(b);
        text += "* block " + n +
                "\n"
                "SUM" +
                n + "    LDX     #DATA" + n +
                "        the table\n"
                "        CLRA\n        CLRB\n"
                "LOOP" +
                n +
                "   ADDB    ,X+\n        ADCA    #0\n"
                "        CMPX    #DATA" +
                n + "+8\n        BNE     LOOP" + n +
                "\n"
                "        STD     RESULT" +
                n + "\n        PSHS    A,B,X\n        LDY     #RESULT" + n +
                "\n"
                "        LDD     2,Y\n        LEAX    D,X\n        PULS    A,B,X\n        JSR     PUTHEX4\n"
                "        LBRA    NEXT" +
                n +
                "\n"
                "DATA" +
                n +
                "   FCB     1,2,3,4,5,6,7,8\n"
                "RESULT" +
                n +
                " RMB     2\n"
                "COUNT" +
                n +
                "  EQU     8               entries\n"
                "NEXT" +
                n + "   NOP\n        TFR     A,B\n        EXG     X,Y\n        MUL\n        SEX\n";
    }
    return text + "        RTS\n";
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    const std::string path = std::string(FERROX_SOURCE_FOLDER) + "/bench/5000-lines.asm";
    const std::string text = program();
    Server server;
    server.settings.includeFolders = {std::string(FERROX_SOURCE_FOLDER) + "/rom"};
    receive(server, R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})", 0);
    const long before = residentKiB();
    receive(server,
            Json{{"jsonrpc", "2.0"},
                 {"method", "textDocument/didOpen"},
                 {"params", {{"textDocument", {{"uri", uriOfPath(path)}, {"version", 1}, {"text", text}}}}}}
                .dump(),
            0);
    publishDiagnostics(server, 0, true);
    const long after = residentKiB();
    int lines = 0;
    for (char c : text) lines += c == '\n';
    server.outgoing.clear();

    // The edit: "LDY #RESULT100" becomes "LDY #RESULT1000" and back, alternately (an error, then none).
    std::vector<double> edit, hoverMnemonic, hoverName;
    const int line = 2 + 100 * 24 + 10;  // LDY #RESULT100
    for (int run = 0; run < 21; ++run) {
        const bool insert = run % 2 == 0;
        const Json change = {{"jsonrpc", "2.0"},
                             {"method", "textDocument/didChange"},
                             {"params",
                              {{"textDocument", {{"uri", uriOfPath(path)}, {"version", run + 2}}},
                               {"contentChanges",
                                {{{"range",
                                   {{"start", {{"line", line}, {"character", 26}}},
                                    {"end", {{"line", line}, {"character", insert ? 26 : 27}}}}},
                                  {"text", insert ? "0" : ""}}}}}}};
        const std::string message = change.dump();
        auto start = Clock::now();
        receive(server, message, run);
        publishDiagnostics(server, run, true);
        edit.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        server.outgoing.clear();
        for (auto [offset, character, into] :
             {std::tuple{6, 11, &hoverMnemonic}, std::tuple{4, 18, &hoverName}}) {
            const std::string hover =
                Json{{"jsonrpc", "2.0"},
                     {"id", 9},
                     {"method", "textDocument/hover"},
                     {"params",
                      {{"textDocument", {{"uri", uriOfPath(path)}}},
                       {"position", {{"line", line - offset}, {"character", character}}}}}}
                    .dump();
            start = Clock::now();
            receive(server, hover, run);
            into->push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            server.outgoing.clear();
        }
    }
    // The assembler's own run on the same text, for comparison: what the edit cannot go below.
    std::vector<double> assembly;
    for (int run = 0; run < 11; ++run) {
        const auto start = Clock::now();
        analyse(path, text, server.settings, {}, nullptr);
        assembly.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::printf("ferrox-asm --lsp, a program of %d lines (%zu bytes):\n", lines, text.size());
    std::printf("  one edit to its diagnostics: %.2f ms (median of 21)\n", median(edit));
    std::printf("  of which the assembler's run (its passes, the listing lines): %.2f ms\n",
                median(assembly));
    std::printf("  hover on a mnemonic (ADDB ,X+): %.3f ms, on a name: %.3f ms\n", median(hoverMnemonic),
                median(hoverName));
    std::printf("  resident memory: %ld KiB before the document, %ld KiB with it open (%+ld KiB)\n", before,
                after, after - before);
    return 0;
}
