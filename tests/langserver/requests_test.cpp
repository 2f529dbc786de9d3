// The server's requests and answers, on a small program that includes a board.inc of its own.
#include <gtest/gtest.h>

#include "tests/langserver/client_session.h"

namespace ferrox::langserver::testing {
namespace {

// Each EQU carries trailing text that hover must show as the name's description.
constexpr const char* kBoard =
    "PUTS    EQU     $FF06   print the zero-terminated string at X\n"
    "USERRAM EQU     $1000   first byte of the user area\n";

// The trailing numbers are the zero-based lines the tests' positions use.
constexpr const char* kProgram =
    "* prog.asm\n"                                      // 0
    "        INCLUDE \"board.inc\"\n"                   // 1
    "\n"                                                // 2
    "COUNT   EQU     3               how many times\n"  // 3
    "        ORG     USERRAM\n"                         // 4
    "START   LDX     #TEXT\n"                           // 5
    "        LDB     #COUNT\n"                          // 6
    "LOOP    JSR     PUTS\n"                            // 7
    "        DECB\n"                                    // 8
    "        BNE     LOOP\n"                            // 9
    "        LDA     5,X\n"                             // 10
    "        TFR     A,B\n"                             // 11
    "        RTS\n"                                     // 12
    "TEXT    FCC     \"hi\"\n"                          // 13
    "        FCB     0\n"                               // 14
    "        END     START\n";                          // 15

// The folder is declared first, so it exists before board.inc and prog.asm are written into it.
// Only prog.asm is opened; board.inc stays on disk, so the server must reach it through the
// INCLUDE.
struct ProgramSession : ::testing::Test {
    ScratchFolder folder;
    std::string board = folder.write("board.inc", kBoard);
    std::string program = folder.write("prog.asm", kProgram);
    ClientSession client;
    void SetUp() override { client.open(program, kProgram); }
};

// A position and the pieces of text its hover must contain.
struct HoverCase {
    int line, character;
    std::vector<std::string> shows;
};
const HoverCase kHovers[] = {
    {5, 9, {"ldx #$hhhh (Immediate)", "**3** cycles", "3 bytes", "opcode 8e", "changes N Z; clears V"}},
    {10,
     9,
     {"(Indexed (Non Ind.) Con.5-Ofs)", "**4+1** cycles (1 for the indexed form)", "2 bytes", "opcode a6"}},
    {9, 9, {"Mode: relative", "**3** cycles", "leaves every flag"}},
    {11, 9, {"Mode: register", "**6** cycles", "opcode 1f"}},
    {7, 17, {"`$ff06` = `65286`", "board.inc:1", "print the zero-terminated string at X"}},
    {6, 18, {"`$03` = `3` = `%0000_0011`", "EQU, defined at prog.asm:4", "how many times"}},
    {14, 16, {"`$00` = `0`"}},
};

TEST_F(ProgramSession, HoverShowsTheInstructionInItsModeNamesAndNumbers) {
    for (const HoverCase& c : kHovers) {
        const Json answer = client.at("textDocument/hover", program, c.line, c.character);
        ASSERT_TRUE(answer["result"].is_object()) << c.line << ":" << c.character << " " << answer.dump();
        const std::string text = answer["result"]["contents"]["value"].get<std::string>();
        for (const std::string& shown : c.shows)
            EXPECT_NE(text.find(shown), std::string::npos)
                << c.line << ":" << c.character << " lacks " << shown << " in\n"
                << text;
    }
    EXPECT_TRUE(client.at("textDocument/hover", program, 2, 0)["result"].is_null());  // an empty line
}

TEST_F(ProgramSession, DefinitionLeadsIntoTheIncludedFileToo) {
    const Json loop = client.at("textDocument/definition", program, 9, 17)["result"];
    EXPECT_EQ(loop["uri"], uriOfPath(program));
    EXPECT_EQ(loop["range"]["start"]["line"], 7);
    const Json puts = client.at("textDocument/definition", program, 7, 17)["result"];
    EXPECT_EQ(puts["uri"], uriOfPath(board));
    EXPECT_EQ(puts["range"]["start"]["line"], 0);
    EXPECT_EQ(puts["range"]["end"]["character"], 4);
}

TEST_F(ProgramSession, ReferencesAndHighlights) {
    EXPECT_EQ(client
                  .at("textDocument/references", program, 9, 17,
                      {{"context", {{"includeDeclaration", true}}}})["result"]
                  .size(),
              2u);
    const Json uses = client.at("textDocument/references", program, 9, 17,
                                {{"context", {{"includeDeclaration", false}}}})["result"];
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0]["range"]["start"]["line"], 9);
    // 7,1 is on the label LOOP itself; the label comes first, then its use.
    const Json marks = client.at("textDocument/documentHighlight", program, 7, 1)["result"];
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0]["kind"], 3);  // the label: written
    EXPECT_EQ(marks[1]["kind"], 2);  // the branch: read
}

struct RenameCase {
    const char* newName;
    bool refused;
};
// START and PUTS are already defined, the latter in board.inc, lda is a mnemonic, pc a register,
// and 1x begins with a digit; AGAIN is free.
const RenameCase kRenames[] = {{"START", true}, {"PUTS", true}, {"lda", true},
                               {"1x", true},    {"pc", true},   {"AGAIN", false}};

TEST_F(ProgramSession, RenameRefusesATakenOrInvalidName) {
    for (const RenameCase& c : kRenames) {
        // 7,2 is on the label LOOP.
        const Json answer = client.at("textDocument/rename", program, 7, 2, {{"newName", c.newName}});
        EXPECT_EQ(answer.contains("error"), c.refused) << c.newName << " " << answer.dump();
        if (c.refused) continue;
        const Json edits = answer["result"]["changes"][uriOfPath(program)];
        // One edit for the label and one for the branch, both in prog.asm.
        ASSERT_EQ(edits.size(), 2u);
        for (const Json& e : edits) EXPECT_EQ(e["newText"], c.newName);
    }
}

TEST_F(ProgramSession, SymbolsOfTheDocumentAndTheWorkspace) {
    std::vector<std::string> names;
    const Json symbols = client.request("textDocument/documentSymbol",
                                        {{"textDocument", {{"uri", uriOfPath(program)}}}})["result"];
    for (const Json& s : symbols) names.push_back(s["name"]);
    // Only prog.asm's own names, in source order; board.inc's PUTS is found by the workspace
    // search, where "put" matches regardless of case.
    EXPECT_EQ(names, (std::vector<std::string>{"COUNT", "START", "LOOP", "TEXT"}));
    const Json found = client.request("workspace/symbol", {{"query", "put"}})["result"];
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["name"], "PUTS");
    EXPECT_EQ(found[0]["location"]["uri"], uriOfPath(board));
}

std::vector<std::string> labels(const Json& items) {
    std::vector<std::string> out;
    for (const Json& i : items) out.push_back(i["label"]);
    return out;
}
bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST_F(ProgramSession, CompletionByPlaceInTheLine) {
    // 11,16 is on A in "TFR A,B", where registers are offered and symbols are not. 8,10 is in
    // DECB, where mnemonics and directives are offered, and 10,17 is at the comma in "5,X", where
    // symbols are offered and mnemonics are not.
    const auto registers = labels(client.at("textDocument/completion", program, 11, 16)["result"]);
    EXPECT_TRUE(has(registers, "A") && has(registers, "PC") && has(registers, "DP"));
    EXPECT_FALSE(has(registers, "COUNT"));
    const auto mnemonics = labels(client.at("textDocument/completion", program, 8, 10)["result"]);
    EXPECT_TRUE(has(mnemonics, "DECB") && has(mnemonics, "FCC") && has(mnemonics, "IFNDEF"));
    const auto names = labels(client.at("textDocument/completion", program, 10, 17)["result"]);
    EXPECT_TRUE(has(names, "COUNT") && has(names, "PUTS") && !has(names, "LDA"));
}

TEST_F(ProgramSession, InlayHintsAreTheListingsCycles) {
    const Json hints =
        client.request("textDocument/inlayHint", {{"textDocument", {{"uri", uriOfPath(program)}}},
                                                  {"range",
                                                   {{"start", {{"line", 0}, {"character", 0}}},
                                                    {"end", {{"line", 16}, {"character", 0}}}}}})["result"];
    std::map<int, std::string> byLine;
    for (const Json& h : hints) byLine[h["position"]["line"]] = h["label"];
    const std::map<int, std::string> expected = {{5, "3"}, {6, "2"},    {7, "8"},  {8, "2"},
                                                 {9, "3"}, {10, "4+1"}, {11, "6"}, {12, "5"}};
    EXPECT_EQ(byLine, expected);
}

// Text inserted at a position and the single diagnostic it must cause, with the zero-based
// characters its range spans on that line.
struct EditCase {
    int line, character;
    const char* inserted;
    const char* message;
    int from, to;  // the diagnostic's range on the line
};
// PUTS spans characters 16 to 19, so Z at 20 gives PUTSZ at 16 to 21. In "#COUNT" the name starts
// at 17, so COUNTX spans 17 to 23, and "5,X+" with no name takes the whole operand, 16 to 20.
const EditCase kEdits[] = {
    {7, 20, "Z", "undefined symbol 'PUTSZ' (did you mean 'PUTS'?)", 16, 21},    // the operand is the name
    {6, 22, "X", "undefined symbol 'COUNTX' (did you mean 'COUNT'?)", 17, 23},  // the name within "#COUNTX"
    {10, 19, "+", "an offset cannot go with auto-increment or auto-decrement", 16,
     20},  // no name: the operand
    {8, 12, "Q", "unknown mnemonic 'DECBQ' (did you mean 'DECB'?)", 8, 13},
};

TEST_F(ProgramSession, DiagnosticsFollowEditsWithTheTokensRange) {
    EXPECT_TRUE(client.diagnostics()[uriOfPath(program)].empty());
    int version = 2;
    for (const EditCase& c : kEdits) {
        const Json at = {{"line", c.line}, {"character", c.character}};
        // Replaces length characters from the position with text; each call takes the next
        // version, since every change raises it.
        auto edit = [&](const char* text, int length) {
            client.notifyServer(
                "textDocument/didChange",
                {{"textDocument", {{"uri", uriOfPath(program)}, {"version", version++}}},
                 {"contentChanges",
                  {{{"range",
                     {{"start", at}, {"end", {{"line", c.line}, {"character", c.character + length}}}}},
                    {"text", text}}}}});
        };
        edit(c.inserted, 0);
        const Json list = client.diagnostics()[uriOfPath(program)];
        ASSERT_EQ(list.size(), 1u) << c.message << " " << list.dump();
        EXPECT_EQ(list[0]["message"], c.message);
        EXPECT_EQ(list[0]["range"]["start"], (Json{{"line", c.line}, {"character", c.from}})) << c.message;
        EXPECT_EQ(list[0]["range"]["end"], (Json{{"line", c.line}, {"character", c.to}})) << c.message;
        // Deletes the one inserted character, restoring the program, so no diagnostics may remain.
        edit("", 1);
        EXPECT_TRUE(client.diagnostics()[uriOfPath(program)].empty()) << "after undoing " << c.message;
    }
}

TEST_F(ProgramSession, DiagnosticsWaitForAPauseInTyping) {
    // Publishes what opening the file left pending, so only the changes below are measured.
    client.diagnostics();
    auto type = [&](double at) {
        client.now = at;
        client.notifyServer(
            "textDocument/didChange",
            {{"textDocument", {{"uri", uriOfPath(program)}, {"version", 3}}},
             {"contentChanges",
              {{{"range",
                 {{"start", {{"line", 2}, {"character", 0}}}, {"end", {{"line", 2}, {"character", 0}}}}},
                {"text", "*"}}}}});
    };
    type(10.0);
    type(10.1);
    // Each change pushes the due time back: it is the last change plus kDebounceSeconds.
    EXPECT_NEAR(nextDiagnosticsTime(client.server), 10.1 + kDebounceSeconds, 1e-9);
    publishDiagnostics(client.server, 10.2);
    // At 10.2 the pause is not over yet, so nothing is published.
    EXPECT_TRUE(client.take().empty());
    publishDiagnostics(client.server, 10.1 + kDebounceSeconds);
    EXPECT_EQ(client.take().size(), 1u);
    for (double t = 20.0; t < 20.0 + kLongestWaitSeconds; t += 0.1) type(t);  // never a pause
    // With changes every 0.1 seconds the pause never comes, so the wait is capped at the first
    // change plus kLongestWaitSeconds.
    EXPECT_NEAR(nextDiagnosticsTime(client.server), 20.0 + kLongestWaitSeconds, 1e-9);
}

TEST(Formatting, LinesUpTheFieldsInTheExamplesColumns) {
    ScratchFolder folder;
    const std::string text =
        "loop lda  #1 one\n rts  back home\n* a comment stays\nLONGLABEL\tfcc \"a b\" text\n";
    const std::string path = folder.write("f.asm", text);
    ClientSession client;
    client.open(path, text);
    const Json edits = client.request("textDocument/formatting",
                                      {{"textDocument", {{"uri", uriOfPath(path)}}},
                                       {"options", {{"tabSize", 8}, {"insertSpaces", true}}}})["result"];
    std::map<int, std::string> byLine;
    for (const Json& e : edits) byLine[e["range"]["start"]["line"]] = e["newText"];
    // Labels start at 0, mnemonics at 8, operands at 16 and comments at 32; a longer label pushes
    // the fields after it one blank further. The comment line gets no edit, and the blank inside
    // "a b" stays.
    const std::map<int, std::string> expected = {{0, "loop    lda     #1              one"},
                                                 {1, "        rts                     back home"},
                                                 {3, "LONGLABEL fcc   \"a b\"           text"}};
    EXPECT_EQ(byLine, expected);
}

TEST(Dialect, TheSettingAndTheSourcesOwnOptionsLine) {
    ScratchFolder folder;
    // Left to right, 2+3*4 is 20 and the FCB's value is truncated with a warning; with precedence 14.
    const std::string plain = " org $1000\n fcb 2+3*4*13\n";
    const std::string marked = "* ferrox-asm: --as9\n" + plain;
    const std::string a = folder.write("a.asm", plain), b = folder.write("b.asm", marked);
    auto warnings = [&](ClientSession& client, const std::string& path, const std::string& text) {
        client.open(path, text);
        return client.diagnostics()[uriOfPath(path)].size();
    };
    ClientSession standard;
    EXPECT_EQ(warnings(standard, a, plain), 0u);   // 2+156 = 158 fits
    EXPECT_EQ(warnings(standard, b, marked), 1u);  // (2+3)*4*13 = 260 does not
    // Here the dialect is given under a "ferrox" key, and the plain file then warns just as the
    // marked one does.
    ClientSession as9(Json{{"ferrox", {{"as9", true}}}});
    EXPECT_EQ(warnings(as9, a, plain), 1u);
    ClientSession broken;
    const std::string bad = "* ferrox-asm: --nonsense\n" + plain;
    const std::string c = folder.write("c.asm", bad);
    broken.open(c, bad);
    const Json list = broken.diagnostics()[uriOfPath(c)];
    ASSERT_EQ(list.size(), 1u);
    // An unknown option on the options line gives exactly one diagnostic, naming the option.
    EXPECT_EQ(list[0]["message"], "options line: unknown option --nonsense");
}

struct BadInputCase {
    const char* name;
    std::string message;
    int code;
};

TEST(BadInput, GetsAnErrorAnswerAndTheServerGoesOn) {
    // These are JSON-RPC's codes: -32700 parse error, which covers invalid UTF-8 too, -32600
    // invalid request, -32601 method not found and -32602 invalid params, also used for a document
    // that is not open.
    const BadInputCase cases[] = {
        {"not JSON", "{\"jsonrpc\": \"2.0\", \"id\": 1, ", -32700},
        {"invalid UTF-8", "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"\xff\"}", -32700},
        {"no method", R"({"jsonrpc":"2.0","id":7})", -32600},
        {"unknown method", R"({"jsonrpc":"2.0","id":7,"method":"textDocument/colour"})", -32601},
        {"missing position",
         R"({"jsonrpc":"2.0","id":7,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///x.asm"}}})",
         -32602},
        {"document not open",
         R"({"jsonrpc":"2.0","id":7,"method":"textDocument/hover","params":{"textDocument":{"uri":"file:///nowhere.asm"},"position":{"line":0,"character":0}}})",
         -32602},
        {"wrong type",
         R"({"jsonrpc":"2.0","id":7,"method":"textDocument/hover","params":{"textDocument":{"uri":5},"position":{"line":0,"character":0}}})",
         -32602},
    };
    ClientSession client;
    // take drops whatever opening queued, so each case sees only its own answer.
    client.open("/x.asm", " nop\n");
    client.take();
    for (const BadInputCase& c : cases) {
        // receive is called with the raw text, because malformed JSON cannot be built as a Json
        // value to send.
        receive(client.server, c.message, 0);
        const std::vector<Json> answers = client.take();
        ASSERT_EQ(answers.size(), 1u) << c.name;
        EXPECT_EQ(answers[0]["error"]["code"], c.code) << c.name << " " << answers[0].dump();
    }
    EXPECT_TRUE(client.at("textDocument/hover", "/x.asm", 0, 2)["result"].is_object());  // still serving
}

TEST(BadInput, AnEditOutsideTheDocumentIsReportedAndLeavesTheText) {
    ClientSession client;
    client.open("/x.asm", " nop\n");
    client.take();
    client.notifyServer(
        "textDocument/didChange",
        {{"textDocument", {{"uri", "file:///x.asm"}, {"version", 2}}},
         {"contentChanges",
          {{{"range", {{"start", {{"line", 9}, {"character", 0}}}, {"end", {{"line", 9}, {"character", 1}}}}},
            {"text", "x"}}}}});
    const std::vector<Json> messages = client.take();
    ASSERT_EQ(messages.size(), 1u);
    // The refusal is reported as a window/logMessage of type 1, an error in the protocol, with no
    // diagnostics.
    EXPECT_EQ(messages[0]["method"], "window/logMessage");
    EXPECT_EQ(messages[0]["params"]["type"], 1);
    EXPECT_EQ(client.server.documents.at("/x.asm").text, " nop\n");
}

// A bare Server without the handshake: any request before initialize gets -32002.
TEST(Lifecycle, RequestsBeforeInitializeAndAfterShutdown) {
    Server server;
    receive(server, R"({"jsonrpc":"2.0","id":1,"method":"textDocument/hover","params":{}})", 0);
    ASSERT_EQ(server.outgoing.size(), 1u);
    EXPECT_EQ(Json::parse(server.outgoing[0])["error"]["code"], -32002);
    ClientSession client;
    EXPECT_TRUE(client.request("shutdown", nullptr)["result"].is_null());
    // After shutdown any other request is refused as invalid, and exit following a shutdown gives
    // status 0.
    EXPECT_EQ(client.request("workspace/symbol", {{"query", ""}})["error"]["code"], -32600);
    client.notifyServer("exit", nullptr);
    EXPECT_TRUE(client.server.exited);
    EXPECT_EQ(exitStatus(client.server), 0);
}

}  // namespace
}  // namespace ferrox::langserver::testing
