// Whole debugging sessions through the adapter's requests, as an editor sends them, on the examples.
#include <algorithm>
#include <fstream>

#include "dap_client.h"

namespace ferrox::debugadapter::testing {
namespace {

using ferrox::testing::TemporaryFolder;

// initialize, launch, configurationDone: stopped at the entry (or running when not asked to stop).
struct LaunchedSum : ::testing::Test {
    // Each test gets its own folder, and launch copies sum.asm into it.
    TemporaryFolder folder{"dap_session"};
    // Requests whose success is expected go through ok; those expected to fail go through request,
    // and the test checks the returned success field.
    DapClient client;
    // The copied example's path; setBreakpoints uses it as the source path, and frames are checked
    // to report it back.
    std::string program;

    // Requests are sent in an editor's order: initialize, then launch. Breakpoints are set between
    // launch and configure, so that they are in place before the program starts.
    void launch(Json extra = Json::object()) {
        program = copyExample(folder, "sum.asm");
        const Json capabilities = client.ok("initialize", {{"adapterID", "ferrox"}});
        // The capability must be advertised, since the tests below send stepBack and
        // reverseContinue.
        EXPECT_TRUE(capabilities.value("supportsStepBack", false));
        Json arguments = {{"program", program}, {"stopOnEntry", true}};
        // update overwrites keys that are already present and adds new ones. So {"stopOnEntry",
        // false} replaces the default true, while "log" and "cwd" are simply added.
        arguments.update(extra);
        client.ok("launch", arguments);
        // The initialized event must already be among the events when the launch response returns,
        // because an editor waits for it before sending breakpoints.
        EXPECT_FALSE(client.lastEvent("initialized").is_null());
    }
    // Each resuming request in these tests is followed by client.run(), and only then are stops,
    // output or exit checked.
    void configure() {
        client.ok("configurationDone");
        client.run();
    }
    // The list replaces every line breakpoint of the program's source, so an empty list clears
    // them all. The answer keeps the order of the requested lines.
    Json lineBreakpoints(std::vector<int> lines) {
        Json list = Json::array();
        for (int line : lines) list.push_back({{"line", line}});
        return client.ok("setBreakpoints",
                         {{"source", {{"path", program}}}, {"breakpoints", list}})["breakpoints"];
    }
    // Reads the latest stopped event; the result is empty when its body has no reason.
    std::string stopReason() { return client.lastEvent("stopped")["body"].value("reason", ""); }
    int line() { return client.frames()[0].value("line", 0); }
    // Variables reference 1 is the registers scope. Its values are "$"-prefixed hex with lowercase
    // digits, such as "$1029".
    std::string reg(const std::string& name) { return client.variables(1)[name].value("value", ""); }
};

TEST_F(LaunchedSum, AWholeSessionFromEntryToExit) {
    launch();
    // Line 3 is blank and 6 is ORG: a breakpoint there goes to START's line, the first with code.
    const Json placed = lineBreakpoints({12, 3});
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_TRUE(placed[0].value("verified", false));
    EXPECT_EQ(placed[0].value("line", 0), 12);
    EXPECT_EQ(placed[0].value("instructionReference", ""), "0x100C");
    EXPECT_EQ(placed[1].value("line", 0), 7);
    configure();
    EXPECT_EQ(stopReason(), "entry");
    Json frames = client.frames();
    // Only one frame exists at the entry, because no subroutine has been called yet.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].value("name", ""), "START");
    EXPECT_EQ(frames[0].value("line", 0), 7);
    EXPECT_EQ(frames[0]["source"].value("path", ""), program);
    // Instruction references use "0x" and uppercase digits, while register values use "$" and
    // lowercase digits ("$100c" below).
    EXPECT_EQ(frames[0].value("instructionPointerReference", ""), "0x1000");

    client.ok("continue", {{"threadId", 1}});
    client.run();
    EXPECT_EQ(stopReason(), "breakpoint");
    EXPECT_EQ(client.lastEvent("stopped")["body"]["hitBreakpointIds"], Json::array({placed[0]["id"]}));
    EXPECT_EQ(line(), 12);
    const Json registers = client.variables(1);
    EXPECT_EQ(registers["X"].value("value", ""), "$1029");  // TABLE
    EXPECT_EQ(registers["X"].value("memoryReference", ""), "0x1029");
    EXPECT_EQ(registers["B"].value("value", ""), "$10");
    EXPECT_EQ(registers["PC"].value("value", ""), "$100c");
    // The registers scope has ten entries and the flags scope (reference 2) has eight.
    EXPECT_EQ(registers.size(), 10u);  // A B D X Y U S PC DP CC
    const Json flags = client.variables(2);
    EXPECT_EQ(flags.size(), 8u);
    EXPECT_EQ(flags["Z"].value("value", ""), "true");  // STA of a cleared A
    EXPECT_EQ(flags["N"].value("value", ""), "false");
    const Json names = client.variables(3);
    EXPECT_EQ(names["TOTAL"].value("memoryReference", ""), "0x1039");
    EXPECT_EQ(names["TOTAL"].value("value", ""), "byte $00, word $0000");
    // Evaluated numbers read as hex and then decimal: $1029 is 4137.
    EXPECT_EQ(client.ok("evaluate", {{"expression", "X"}, {"context", "watch"}}).value("result", ""),
              "$1029 (4137)");
    EXPECT_EQ(
        client.ok("evaluate", {{"expression", "byte(X) + 1"}, {"context", "hover"}}).value("result", ""),
        "$11 (17)");
    // A name evaluates to its address, followed by the byte and word stored there. Its
    // variablesReference expands into those two entries.
    const Json hovered = client.ok("evaluate", {{"expression", "TOTAL"}, {"context", "hover"}});
    EXPECT_EQ(hovered.value("result", ""), "$1039 (4153): byte $00, word $0000");
    EXPECT_EQ(hovered.value("memoryReference", ""), "0x1039");
    // Each child carries an evaluateName such as word(TOTAL), so it can be added as a watch.
    EXPECT_EQ(
        client.variables(hovered.value("variablesReference", int64_t(0)))["word"].value("evaluateName", ""),
        "word(TOTAL)");

    client.ok("next", {{"threadId", 1}});
    client.run();
    EXPECT_EQ(stopReason(), "step");
    EXPECT_EQ(line(), 13);
    EXPECT_EQ(reg("A"), "$10");
    EXPECT_EQ(reg("X"), "$102a");
    client.ok("stepBack", {{"threadId", 1}});
    client.run();
    EXPECT_EQ(stopReason(), "step");
    EXPECT_EQ(line(), 12);
    // stepBack restores the register state from before the step, including X.
    EXPECT_EQ(reg("X"), "$1029");

    // The breakpoints are cleared so that the next continue runs to the program's end.
    lineBreakpoints({});
    client.ok("continue", {{"threadId", 1}});
    client.run();
    EXPECT_EQ(client.printed(), "087f\n");
    ASSERT_FALSE(client.lastEvent("exited").is_null());
    EXPECT_EQ(client.lastEvent("exited")["body"].value("exitCode", -1), 0);
    EXPECT_FALSE(client.lastEvent("terminated").is_null());
    // After termination, requests on the thread fail rather than answer.
    EXPECT_FALSE(client.request("stackTrace", {{"threadId", 1}}).value("success", true));
    client.ok("disconnect");
    EXPECT_TRUE(client.adapter.finished);
}

TEST_F(LaunchedSum, WithoutStopOnEntryTheProgramRunsToItsEnd) {
    launch({{"stopOnEntry", false}});
    configure();
    // Without stopOnEntry and with no breakpoints, configurationDone alone runs the whole program
    // without any stopped event.
    EXPECT_TRUE(client.lastEvent("stopped").is_null());
    EXPECT_EQ(client.printed(), "087f\n");
    EXPECT_EQ(client.lastEvent("exited")["body"].value("exitCode", -1), 0);
}

TEST_F(LaunchedSum, WithoutStopOnEntryTheFirstBreakpointStops) {
    launch({{"stopOnEntry", false}});
    // A breakpoint set before configurationDone is in force from the first instruction run.
    lineBreakpoints({20});
    configure();
    EXPECT_EQ(stopReason(), "breakpoint");
    EXPECT_EQ(line(), 20);
}

TEST_F(LaunchedSum, FunctionAndInstructionBreakpointsByNameAndAddress) {
    launch();
    const Json functions = client.ok(
        "setFunctionBreakpoints",
        {{"breakpoints", {{{"name", "NEXT"}}, {{"name", "START+3"}}, {{"name", "NOWHERE"}}}}})["breakpoints"];
    ASSERT_EQ(functions.size(), 3u);
    EXPECT_EQ(functions[0].value("instructionReference", ""), "0x100C");
    EXPECT_EQ(functions[1].value("instructionReference", ""), "0x1003");
    EXPECT_EQ(functions[1].value("line", 0), 8);
    // An unknown name keeps its place in the answer, but it is unverified and carries a message.
    EXPECT_FALSE(functions[2].value("verified", true));
    EXPECT_FALSE(functions[2].value("message", "").empty());
    const Json instructions =
        client.ok("setInstructionBreakpoints",
                  {{"breakpoints", {{{"instructionReference", "0x1003"}, {"offset", 3}}}}})["breakpoints"];
    // The offset is added to the reference: 0x1003 + 3 = 0x1006.
    EXPECT_EQ(instructions[0].value("instructionReference", ""), "0x1006");
    lineBreakpoints({20});  // setting another kind keeps these ids
    configure();
    client.ok("continue", {{"threadId", 1}});
    client.run();
    // From the entry, the first hit is START+3 at 0x1003, and the loop below checks the stops that
    // follow it. The ids in the hit are the ones returned before setBreakpoints was called.
    EXPECT_EQ(client.lastEvent("stopped")["body"]["hitBreakpointIds"], Json::array({functions[1]["id"]}));
    for (const char* expected : {"0x1006", "0x100C"}) {
        client.ok("continue", {{"threadId", 1}});
        client.run();
        EXPECT_EQ(stopReason(), "breakpoint");
        EXPECT_EQ(client.frames()[0].value("instructionPointerReference", ""), expected);
    }
}

TEST_F(LaunchedSum, ConditionsHitCountsAndLogPoints) {
    launch();
    client.ok("setBreakpoints", {{"source", {{"path", program}}},
                                 {"breakpoints",
                                  {{{"line", 12}, {"condition", "B == 3"}},
                                   {{"line", 18}, {"logMessage", "B={B}"}, {"hitCondition", "12"}}}}});
    configure();
    client.ok("continue", {{"threadId", 1}});
    client.run();
    EXPECT_EQ(reg("B"), "$03");
    EXPECT_EQ(line(), 12);
    // DECB ran 13 times; its log point printed from the 12th on, in the console, without stopping.
    std::string logged;
    for (const Json& e : client.events)
        if (e.value("event", "") == "output" && e["body"].value("category", "") == "console")
            logged += e["body"].value("output", "");
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 2) << logged;
    // The output starts with "B=", followed by the value that replaced {B}.
    EXPECT_EQ(logged.rfind("B=", 0), 0u) << logged;
}

TEST_F(LaunchedSum, DataBreakpointsStopAfterTheWrite) {
    launch();
    configure();
    const Json info = client.ok("dataBreakpointInfo", {{"name", "word TOTAL"}});
    // A dataId is the address and the byte count: "word TOTAL" is two bytes at 0x1039.
    EXPECT_EQ(info.value("dataId", ""), "0x1039/2");
    EXPECT_EQ(info["accessTypes"].size(), 3u);
    const Json registerInfo = client.ok("dataBreakpointInfo", {{"name", "A"}, {"variablesReference", 1}});
    // A register cannot be watched, so its dataId is null.
    EXPECT_TRUE(registerInfo["dataId"].is_null());
    const Json set = client.ok("setDataBreakpoints",
                               {{"breakpoints", {{{"dataId", "0x1039/2"}, {"accessType", "write"}}}}});
    ASSERT_TRUE(set["breakpoints"][0].value("verified", false));
    client.ok("continue", {{"threadId", 1}});
    client.run();
    // Data breakpoints stop once the accessing instruction has completed, not before it.
    EXPECT_EQ(stopReason(), "data breakpoint");
    EXPECT_EQ(client.lastEvent("stopped")["body"]["hitBreakpointIds"],
              Json::array({set["breakpoints"][0]["id"]}));
    EXPECT_EQ(line(), 11);  // after STA TOTAL: the next line
}

TEST_F(LaunchedSum, ReverseContinueGoesBackToThePreviousHit) {
    launch();
    lineBreakpoints({12});
    configure();
    // Each pass through the loop advances X by one, so the three hits show $1029, $102a and $102b.
    for (const char* x : {"$1029", "$102a", "$102b"}) {
        client.ok("continue", {{"threadId", 1}});
        client.run();
        EXPECT_EQ(reg("X"), x);
    }
    client.ok("reverseContinue", {{"threadId", 1}});
    client.run();
    EXPECT_EQ(stopReason(), "breakpoint");
    // reverseContinue goes back to the previous hit, which is the second one, not to the entry.
    EXPECT_EQ(reg("X"), "$102a");
    EXPECT_EQ(line(), 12);
}

TEST_F(LaunchedSum, AWordOfTheNamesScopeIsWatched) {
    launch();
    configure();
    const int64_t total = client.variables(3)["TOTAL"].value("variablesReference", int64_t(0));
    // The child "word" of TOTAL's entry watches two bytes, while TOTAL itself in the names scope
    // (reference 3) watches one. An address request takes its size from "bytes".
    EXPECT_EQ(client.ok("dataBreakpointInfo", {{"name", "word"}, {"variablesReference", total}})
                  .value("dataId", ""),
              "0x1039/2");
    EXPECT_EQ(
        client.ok("dataBreakpointInfo", {{"name", "TOTAL"}, {"variablesReference", 3}}).value("dataId", ""),
        "0x1039/1");
    EXPECT_EQ(client.ok("dataBreakpointInfo", {{"name", "0x103A"}, {"asAddress", true}, {"bytes", 2}})
                  .value("dataId", ""),
              "0x103A/2");
    // TOTAL+1 is read by ADDA at line 13 before anything writes it after the clearing at line 11.
    client.ok("setDataBreakpoints", {{"breakpoints", {{{"dataId", "0x103A/1"}, {"accessType", "read"}}}}});
    client.ok("continue", {{"threadId", 1}});
    client.run();
    EXPECT_EQ(stopReason(), "data breakpoint");
    EXPECT_EQ(line(), 14);
}

TEST_F(LaunchedSum, ChangesWhileStoppedGoThroughToTheProgram) {
    launch();
    configure();
    EXPECT_EQ(client.ok("setVariable", {{"variablesReference", 1}, {"name", "A"}, {"value", "$42"}})
                  .value("value", ""),
              "$42");
    EXPECT_EQ(client.ok("evaluate", {{"expression", "A"}, {"context", "repl"}}).value("result", ""),
              "$42 (66)");
    // A is an 8-bit register, so the 16-bit value $1234 is refused with an unsuccessful response.
    EXPECT_FALSE(client.request("setVariable", {{"variablesReference", 1}, {"name", "A"}, {"value", "$1234"}})
                     .value("success", true));
    EXPECT_EQ(client.ok("setVariable", {{"variablesReference", 2}, {"name", "C"}, {"value", "true"}})
                  .value("value", ""),
              "true");
    EXPECT_EQ(client.variables(2)["C"].value("value", ""), "true");
    client.ok("writeMemory", {{"memoryReference", "0x1029"}, {"data", "AQID"}});  // 01 02 03
    // The offset is added to the reference, so the read starts at 0x1029. The fourth byte is the
    // one after the three bytes written.
    const Json memory = client.ok("readMemory", {{"memoryReference", "0x1028"}, {"offset", 1}, {"count", 4}});
    EXPECT_EQ(memory.value("address", ""), "0x1029");
    EXPECT_EQ(memory.value("data", ""), "AQIDQA==");  // 01 02 03 40
    const Json end = client.ok("readMemory", {{"memoryReference", "0xFFFE"}, {"count", 4}});
    // Only 0xFFFE and 0xFFFF exist below the top of the 16-bit address space, so the last two of
    // the four requested bytes are reported as unreadable.
    EXPECT_EQ(end.value("unreadableBytes", 0), 2);
    // A name's word, set through its Names entry.
    const Json names = client.variables(3);
    const int64_t total = names["TOTAL"].value("variablesReference", int64_t(0));
    client.ok("setVariable", {{"variablesReference", total}, {"name", "word"}, {"value", "$1234"}});
    EXPECT_EQ(client.variables(total)["word"].value("value", ""), "$1234");
}

TEST_F(LaunchedSum, DisassemblyWithTheProgramsNames) {
    launch();
    configure();
    // Going back two instructions from 0x100C lands on 0x1006, the three-byte STA. The instruction
    // after it therefore starts at 0x1009 and ends at 0x100C.
    const Json list = client.ok("disassemble", {{"memoryReference", "0x100C"},
                                                {"instructionOffset", -2},
                                                {"instructionCount", 4},
                                                {"resolveSymbols", true}})["instructions"];
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].value("address", ""), "0x1006");
    EXPECT_EQ(list[0].value("instruction", ""), "sta   TOTAL");
    EXPECT_EQ(list[0].value("instructionBytes", ""), "b7 10 39");
    EXPECT_EQ(list[2].value("instruction", ""), "lda   ,x+");
    EXPECT_EQ(list[2].value("symbol", ""), "NEXT");
    EXPECT_EQ(list[2].value("line", 0), 12);
    // An address with no name of its own, such as TOTAL+1, stays in hex.
    EXPECT_EQ(list[3].value("instruction", ""), "adda  $103a");
    const Json more =
        client.ok("disassemble", {{"memoryReference", "0x101D"}, {"instructionCount", 3}})["instructions"];
    EXPECT_EQ(more[0].value("instruction", ""), "bne   NEXT");
    EXPECT_EQ(more[1].value("instruction", ""), "ldd   TOTAL");
    EXPECT_EQ(more[2].value("instruction", ""), "jsr   PUTHEX4");
    // VS Code's own request: 200 before and 200 from the PC, the PC's instruction the 200th entry,
    // although the program has only five instructions before it.
    const Json view = client.ok("disassemble", {{"memoryReference", "0x100C"},
                                                {"instructionOffset", -200},
                                                {"instructionCount", 400}})["instructions"];
    ASSERT_EQ(view.size(), 400u);
    EXPECT_EQ(view[200].value("address", ""), "0x100C");
    EXPECT_EQ(view[199].value("instruction", ""), "sta   $103a");
    // The five instructions from 0x1000 fill entries 195 to 199.
    EXPECT_EQ(view[195].value("address", ""), "0x1000");
    // Entries before the program are still produced, at addresses below it, so that the PC's
    // instruction keeps its place at entry 200.
    EXPECT_EQ(view[194].value("address", ""), "0x0FFF");
}

TEST_F(LaunchedSum, StepIntoTheMonitorAndOutAgain) {
    launch();
    client.ok("setFunctionBreakpoints", {{"breakpoints", {{{"name", "$1022"}}}}});  // JSR PUTHEX4
    configure();
    client.ok("continue", {{"threadId", 1}});
    client.run();
    client.ok("stepIn", {{"threadId", 1}});
    client.run();
    const Json frames = client.frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].value("name", ""), "PUTHEX4");
    EXPECT_EQ(frames[1].value("line", 0), 21);
    client.ok("stepOut", {{"threadId", 1}});
    client.run();
    EXPECT_EQ(client.frames().size(), 1u);
    EXPECT_EQ(line(), 22);
    // The routine has printed the four digits; the newline is not printed yet.
    EXPECT_EQ(client.printed(), "087f");
}

TEST_F(LaunchedSum, RestartRunsTheProgramAgainWithItsBreakpoints) {
    launch();
    lineBreakpoints({20});
    configure();
    client.ok("continue", {{"threadId", 1}});
    client.run();
    EXPECT_EQ(line(), 20);
    // restart goes back to the entry stop and keeps the line breakpoint, so it is hit again on the
    // next continue.
    client.ok("restart");
    client.run();
    EXPECT_EQ(stopReason(), "entry");
    EXPECT_EQ(line(), 7);
    client.ok("continue", {{"threadId", 1}});
    client.run();
    EXPECT_EQ(line(), 20);
    client.ok("terminate");
    EXPECT_FALSE(client.lastEvent("terminated").is_null());
    // Once terminate has been answered, the thread no longer accepts continue.
    EXPECT_FALSE(client.request("continue", {{"threadId", 1}}).value("success", true));
}

TEST_F(LaunchedSum, TheLogIsWrittenAsLAndGWriteIt) {
    // The relative log name is resolved against cwd, which is the folder that folder.read uses.
    launch({{"log", "run.log"}, {"cwd", folder.path.string()}, {"stopOnEntry", false}});
    configure();
    EXPECT_EQ(client.lastEvent("exited")["body"].value("exitCode", -1), 0);
    EXPECT_GT(folder.read("run.log").size(), 100u);
}

TEST_F(LaunchedSum, TheStartMayBeANameOrAnAddress) {
    for (const Json& start : {Json("NEXT"), Json("$100C"), Json(4108)}) {
        DapClient fresh;
        fresh.ok("initialize");
        fresh.ok("launch",
                 {{"program", copyExample(folder, "sum.asm")}, {"stopOnEntry", true}, {"start", start}});
        fresh.ok("configurationDone");
        fresh.run();
        EXPECT_EQ(fresh.frames()[0].value("line", 0), 12) << start.dump();
        // The copy is removed so that each round copies the example anew.
        std::filesystem::remove(folder.path / "sum.asm");
    }
}

// The ends of a run that are not the program's return: an instruction the board does not run stops
// with its line; the step limit ends the run with ferrox's exit status for it.
TEST(RunEnds, AnUnsupportedInstructionStopsWithItsLine) {
    TemporaryFolder folder{"dap_ends"};
    // The FCB places a byte that the board does not run, straight after NOP in the program's path.
    folder.write("bad.asm",
                 "        ORG $1000\nSTART   NOP\n        FCB $01\n        RTS\n        END START\n");
    DapClient client;
    client.ok("initialize");
    client.ok("launch", {{"program", folder.file("bad.asm")}});
    client.ok("configurationDone");
    client.run();
    const Json stopped = client.lastEvent("stopped");
    ASSERT_FALSE(stopped.is_null());
    EXPECT_EQ(stopped["body"].value("reason", ""), "exception");
    // The stopped text names the routine that refused the byte.
    EXPECT_NE(stopped["body"].value("text", "").find("dec_exec"), std::string::npos) << stopped.dump();
}

TEST(RunEnds, TheStepLimitEndsTheRunWithItsExitStatus) {
    TemporaryFolder folder{"dap_ends"};
    // START branches to itself, so the program runs until the step limit.
    folder.write("spin.asm", "        ORG $1000\nSTART   BRA START\n        END START\n");
    DapClient client;
    client.ok("initialize");
    client.ok("launch", {{"program", folder.file("spin.asm")}, {"maxSteps", 1000}});
    client.ok("configurationDone");
    client.run();
    // Reaching maxSteps ends the run with exit code 3 instead of a stop.
    EXPECT_EQ(client.lastEvent("exited")["body"].value("exitCode", -1), 3);
}

// key.asm asks for a key: typed in the debug console while it waits, or given in the input file.
TEST(ProgramInput, ALineTypedInTheDebugConsoleIsTheProgramsWhileItWaits) {
    TemporaryFolder folder{"dap_input"};
    DapClient client;
    client.ok("initialize");
    client.ok("launch", {{"program", copyExample(folder, "key.asm")}});
    client.ok("configurationDone");
    client.run();
    EXPECT_EQ(client.printed(), "press a key: ");
    EXPECT_EQ(client.lastEvent("output")["body"].value("category", ""), "console");  // says how to type
    // While the program waits for input, continue is refused.
    EXPECT_FALSE(client.request("continue", {{"threadId", 1}}).value("success", true));
    // A repl evaluation is taken as the waiting program's input line.
    client.ok("evaluate", {{"expression", "Q"}, {"context", "repl"}});
    client.run();
    // The code printed is the key's ASCII value in hex: Q is 51.
    EXPECT_EQ(client.printed(), "press a key: you pressed Q, code 51\n");
    EXPECT_EQ(client.lastEvent("exited")["body"].value("exitCode", -1), 0);
}

TEST(ProgramInput, TheInputFileGivesTheLines) {
    TemporaryFolder folder{"dap_input"};
    folder.write("keys.txt", "Z\n");
    DapClient client;
    client.ok("initialize");
    client.ok("launch", {{"program", copyExample(folder, "key.asm")}, {"input", folder.file("keys.txt")}});
    client.ok("configurationDone");
    client.run();
    // Each line of the input file serves as one answer; Z is 5a.
    EXPECT_EQ(client.printed(), "press a key: you pressed Z, code 5a\n");
}

}  // namespace
}  // namespace ferrox::debugadapter::testing
