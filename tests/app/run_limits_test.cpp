// The limits for unattended runs, through the real program: a trace log that would grow without end
// stops at FERROX_LOG_LIMIT, and a run that would never end stops after FERROX_MAX_STEPS instructions.
#include <string>

#include "session.h"

namespace ferrox {
namespace {

using testing::SessionFixture;

const std::string kRecordEnd = "  mem[0f09]=00\n\n";
const std::string kLoggingStopped =
    "User program with logging stopped. (Preparation for logging is cancelled.)\n";

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// 1000: ldx #2000  1003: leax -1,x  1005: bne 1003  1007: lda #'!'  1009: jsr PUTCH  100c: jsr PUTNL
// 100f: rts -- 4005 traced instructions, about 2.5 MB of log.
struct CountdownFixture : SessionFixture {
    CountdownFixture() {
        writeFile("count.asm",
                  "        INCLUDE \"board.inc\"\n"
                  "        ORG     USERRAM\n"
                  "        LDX     #2000\n"
                  "AGAIN   LEAX    -1,X\n"
                  "        BNE     AGAIN\n"
                  "        LDA     #'!'\n"
                  "        JSR     PUTCH\n"
                  "        JSR     PUTNL\n"
                  "        RTS\n");
        EXPECT_EQ(assemble("count.asm"), 0) << readFile("asm.out");
    }
};

TEST_F(CountdownFixture, LogStopsAtItsLimitAndTheProgramGoesOn) {
    int status = -1;
    const std::string out = run("S count.obj\nL\ng 1000\nd 1000\nQ\n", &status, "FERROX_LOG_LIMIT=64K");
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("Generating count.log ......\n"
                       "Logging stopped: count.log reached its size limit (FERROX_LOG_LIMIT=64K; to raise it, start ferrox with FERROX_LOG_LIMIT=1G, or 0 for no limit).\n"
                       "!\n" +
                       kLoggingStopped + "> 1000: 8e 07 d0"),
              std::string::npos)
        << out;
    EXPECT_EQ(count(out, "Logging stopped:"), 1);
    const std::string log = readFile("count.log");
    EXPECT_LE(log.size(), 64u * 1024u);
    EXPECT_GT(log.size(), 64u * 1024u - 700u) << "filled up to the last record that fits";
    EXPECT_EQ(log.rfind("\n>>>1000  8e|07d0", 0), 0u);
    EXPECT_EQ(log.substr(log.size() - kRecordEnd.size()), kRecordEnd);
    EXPECT_EQ(count(log, ">>>"), count(log, kRecordEnd)) << "whole records only";
}

TEST_F(CountdownFixture, ZeroMeansNoLimit) {
    for (const char* setting : {"FERROX_LOG_LIMIT=0", "FERROX_LOG_LIMIT=1G", ""}) {
        SCOPED_TRACE(setting);
        const std::string out = run("S count.obj\nL\ng 1000\nQ\n", nullptr, setting);
        EXPECT_EQ(out.find("Logging stopped:"), std::string::npos) << out;
        const std::string log = readFile("count.log");
        EXPECT_EQ(count(log, ">>>"), 4005);
        EXPECT_EQ(log.substr(log.size() - kRecordEnd.size()), kRecordEnd);
    }
}

// A limit smaller than one record: the log stays empty and the line says so at the first record.
TEST_F(CountdownFixture, LimitBelowOneRecord) {
    const std::string out = run("S count.obj\nL\ng 1000\nQ\n", nullptr, "FERROX_LOG_LIMIT=100");
    EXPECT_NE(out.find("Logging stopped: count.log reached its size limit (FERROX_LOG_LIMIT=100; to raise it, start ferrox with FERROX_LOG_LIMIT=1G, or 0 for no limit).\n!\n" +
                       kLoggingStopped),
              std::string::npos)
        << out;
    EXPECT_EQ(readFile("count.log"), "");
}

// 1000: lda #'x'  1002: jsr PUTCH  1005: bra 1000 -- forever, printing x without a newline.
struct EndlessFixture : SessionFixture {
    EndlessFixture() {
        writeFile("loop.obj", "@1000 8678bdff0020f9000000000000000000\n");
        writeFile("loop.lst",
                  "    1        1000 86 78\n    2        1002 bd ff00\n    3        1005 20 f9\n");
    }
};

TEST_F(EndlessFixture, EndlessLoopStopsAfterMaxSteps) {
    for (const char* session : {"S loop.obj\ng 1000\n", "S loop.obj\nL\ng 1000\n"}) {
        SCOPED_TRACE(session);
        int status = -1;
        const std::string out = run(session, &status, "FERROX_MAX_STEPS=10K");
        EXPECT_EQ(status, 3) << "a run that never stopped would end by the test's timeout";
        // The last line, with where the program was: "at hhhh.".
        const std::string last = "x\nStopped after 10240 instructions (FERROX_MAX_STEPS), at ";
        const std::size_t at = out.rfind(last);
        ASSERT_NE(at, std::string::npos) << out.substr(0, 300);
        EXPECT_EQ(out.size() - at - last.size(), 6u) << out.substr(at);
        EXPECT_TRUE(out.ends_with(".\n"));
        EXPECT_EQ(count(out, "Stopped after"), 1);
    }
    const std::string log = readFile("loop.log");
    EXPECT_EQ(log.substr(log.size() - kRecordEnd.size()), kRecordEnd) << "the log closed whole";
}

// Both limits together: the log stops first, the run goes on untraced, then the run stops.
TEST_F(EndlessFixture, BothLimits) {
    const std::string out =
        run("S loop.obj\nL\ng 1000\n", nullptr, "FERROX_MAX_STEPS=200000 FERROX_LOG_LIMIT=10K");
    const std::size_t logStop =
        out.find("\nLogging stopped: loop.log reached its size limit (FERROX_LOG_LIMIT=10K; to raise it, start ferrox with FERROX_LOG_LIMIT=1G, or 0 for no limit).\n");
    ASSERT_NE(logStop, std::string::npos) << out.substr(0, 400);
    const std::string last = "x\nStopped after 200000 instructions (FERROX_MAX_STEPS), at ";
    EXPECT_EQ(out.find(last, logStop), out.size() - last.size() - 6) << "hhhh.\n after it";
    EXPECT_LE(readFile("loop.log").size(), 10u * 1024u);
}

// Q at the prompt, and the end of input, are not the limit: no line.
TEST_F(EndlessFixture, RunsThatEndBeforeTheLimitSayNothing) {
    for (const char* session : {"Q\n", "d 1000\n"}) {
        const std::string out = run(session, nullptr, "FERROX_MAX_STEPS=1G");
        EXPECT_EQ(out.find("Stopped after"), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace ferrox
