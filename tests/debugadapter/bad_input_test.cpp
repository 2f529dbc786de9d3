// What a client may get wrong: every message gets an answer that says so (or a clean end), none a crash.
#include "dap_client.h"

namespace ferrox::debugadapter::testing {
namespace {

using ferrox::testing::TemporaryFolder;

// Each case pairs a raw message the client sends with a fragment that its error response's message
// must contain; name labels the case when a check fails.
struct BadMessage {
    const char* name;
    std::string text;
    const char* says;  // a part of the error message
};

// The first two cases fail to parse in different ways, text cut off mid-object and valid JSON that
// is an array, yet both must be reported as not JSON. The last case is a known command whose lines
// hold a string.
const BadMessage kBadMessages[] = {
    {"not JSON", "{\"seq\":1,\"type\":", "not JSON"},
    {"JSON but no object", "[1,2]", "not JSON"},
    {"not a request", R"({"seq":1,"type":"event","event":"x"})", "not a request"},
    {"command not a string", R"({"seq":1,"type":"request","command":7})", "not a request"},
    {"unknown command", R"({"seq":1,"type":"request","command":"flyAway"})", "unknown request 'flyAway'"},
    {"arguments of the wrong type", R"({"seq":1,"type":"request","command":"setBreakpoints",
       "arguments":{"source":{"path":"/x.asm"},"lines":["a"]}})",
     "bad arguments"},
};

TEST(BadInput, EachBadMessageGetsAnErrorResponse) {
    for (const BadMessage& m : kBadMessages) {
        // A fresh client per case, initialized first, so each bad message is judged on its own and
        // not refused for the state the session is in.
        DapClient client;
        client.ok("initialize");
        // sendText expects exactly one response to the text, so a message that gets no answer, or
        // two, also fails here.
        const Json response = client.sendText(m.text);
        EXPECT_EQ(response.value("type", ""), "response") << m.name;
        // Defaulting success to true makes a response without the field fail the check instead of
        // passing it.
        EXPECT_FALSE(response.value("success", true)) << m.name;
        EXPECT_NE(response.value("message", "").find(m.says), std::string::npos)
            << m.name << ": " << response.dump();
    }
}

TEST(BadInput, RequestsInTheWrongStateAreRefused) {
    DapClient client;
    // Refused while uninitialized, refused again as a second initialize, then every program
    // request is refused while nothing is launched; threads alone succeeds.
    EXPECT_FALSE(
        client.request("launch", {{"program", "x.asm"}}).value("success", true));  // before initialize
    client.ok("initialize");
    EXPECT_FALSE(client.request("initialize").value("success", true));
    for (const char* command : {"continue", "next", "stepBack", "stackTrace", "variables", "evaluate",
                                "readMemory", "disassemble", "restart", "dataBreakpointInfo"})
        EXPECT_FALSE(client.request(command, {{"threadId", 1}}).value("success", true)) << command;
    EXPECT_TRUE(client.request("threads").value("success", false));
}

TEST(BadInput, ALaunchThatCannotStartSaysWhy) {
    TemporaryFolder folder{"dap_bad_launch"};
    // The LDA with no operand stops assembly, and the assembler's message names broken.asm:2, as
    // checked at the end.
    folder.write("broken.asm", "        ORG $1000\n        LDA #\n        END\n");
    // An object file with no lonely.lst beside it, so the launch must refuse for want of the
    // listing.
    folder.write("lonely.obj", "S9030000FC\n");
    struct Case {
        Json arguments;
        const char* says;
    };
    const Case cases[] = {
        {Json::object(), "program"},
        {{{"program", folder.file("missing.asm")}}, "cannot read"},
        {{{"program", folder.file("broken.asm")}}, "does not assemble"},
        {{{"program", folder.file("lonely.obj")}}, "lonely.lst is missing"},
        {{{"program", folder.file("broken.asm")}, {"maxSteps", -3}}, "maxSteps"},
    };
    for (const Case& c : cases) {
        DapClient client;
        client.ok("initialize");
        const Json response = client.request("launch", c.arguments);
        EXPECT_FALSE(response.value("success", true)) << c.arguments.dump();
        EXPECT_NE(response.value("message", "").find(c.says), std::string::npos) << response.dump();
    }
    // The assembler's own messages reach the debug console.
    DapClient client;
    client.ok("initialize");
    // The response is not checked here, only the output event the failed launch leaves behind.
    client.request("launch", {{"program", folder.file("broken.asm")}});
    EXPECT_NE(client.lastEvent("output")["body"].value("output", "").find("broken.asm:2"), std::string::npos);
}

TEST(BadInput, ARequestWhileTheProgramRunsIsRefusedOrPauses) {
    TemporaryFolder folder{"dap_running"};
    // The one instruction branches to itself, so the program never stops on its own.
    folder.write("spin.asm", "        ORG $1000\nSTART   BRA START\n        END START\n");
    DapClient client;
    client.ok("initialize");
    client.ok("launch", {{"program", folder.file("spin.asm")}});
    client.ok("configurationDone");
    runSlice(client.adapter, 1000);
    ASSERT_TRUE(running(client.adapter));
    // Both requests are refused while running, unlike pause, which is accepted.
    EXPECT_FALSE(client.request("stackTrace", {{"threadId", 1}}).value("success", true));
    EXPECT_FALSE(client.request("next", {{"threadId", 1}}).value("success", true));
    client.ok("pause", {{"threadId", 1}});
    // The stop comes as an event only once run lets the adapter go on.
    client.run();
    EXPECT_EQ(client.lastEvent("stopped")["body"].value("reason", ""), "pause");
    EXPECT_EQ(client.frames()[0].value("line", 0), 2);
}

TEST(BadInput, AClientThatGoesAwayEndsTheSession) {
    TemporaryFolder folder{"dap_abandoned"};
    std::filesystem::copy_file(std::filesystem::path(FERROX_SOURCE_FOLDER) / "examples" / "sum.asm",
                               folder.path / "sum.asm");
    DapClient client;
    client.ok("initialize");
    client.ok("launch", {{"program", folder.file("sum.asm")}, {"log", true}, {"stopOnEntry", true}});
    client.ok("configurationDone");
    // After abandon, the adapter must report finished and hold no session, even with the program
    // stopped at entry.
    abandon(client.adapter);
    EXPECT_TRUE(client.adapter.finished);
    EXPECT_FALSE(client.adapter.session);
}

}  // namespace
}  // namespace ferrox::debugadapter::testing
