// A traced run through runSteps, whose unlisted instructions run in bursts, against the same run made of
// logged steps only (step() after step(), each a logged step while logging is prepared): with every
// address of the programs listed, with none, and with a sparse listing, the console, every log record
// byte for byte and the final registers must be the same. The sessions go through the monitor (S, L, g,
// the console hooks, the end of the logged run at 0xFE89); the benchmark programs run long bursts
// between the listed addresses; one program meets codes the processor does not run, whose records keep
// the Description of the instruction before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_programs.h"
#include "board/board.h"
#include "core/cpu.h"
#include "formats/listing.h"
#include "tests/support/register_text.h"
#include "tests/support/temporary_folder.h"

namespace ferrox::testing {
namespace {

namespace fs = std::filesystem;

enum class Listing { Every, None, Sparse };
const char* nameOf(Listing l) {
    return l == Listing::Every ? "every" : l == Listing::None ? "none" : "sparse";
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The listing as the assembler wrote it, or with no address line, or with every fifth address line.
std::string listingText(const std::string& full, Listing listing) {
    if (listing == Listing::Every) return full;
    std::istringstream in(full);
    std::string out, line;
    int n = 0;
    while (std::getline(in, line)) {
        const bool address = !line.empty() && line[0] != '*';
        if (!address || (listing == Listing::Sparse && n++ % 5 == 3)) out += line + "\n";
    }
    return out;
}

// 1000 LDA #$03 / 1002 unsupported 01 / 1003 DECA / 1004 unsupported 10 10 / 1006 BNE 1002 / 1008 RTS,
// with a listing line for each instruction.
constexpr const char* kOddObject = "@1000 8603014a101026fa39\n";
std::string oddListing() {
    std::string text = "* listing of odd\n";
    for (const char* a : {"1000", "1002", "1003", "1004", "1006", "1008"})
        text += std::string("    1        ") + a + " 00\n";
    return text;
}

struct Outcome {
    std::string console;
    std::vector<std::string> logs;
    std::string registers;
};

// A private folder that holds the monitor and the programs with the listings of one kind.
class TracedRunTest : public ::testing::Test {
  protected:
    TemporaryFolder temporary{"ferrox_traced"};
    fs::path folder = temporary.path, previous = fs::current_path();

    void SetUp() override { fs::current_path(folder); }
    void TearDown() override { fs::current_path(previous); }

    void place(Listing listing) {
        fs::copy_file(fs::path(FERROX_RUN_FOLDER) / "kernrom.obj", folder / "kernrom.obj",
                      fs::copy_options::overwrite_existing);
        for (const char* name : {"sum", "hello"}) {
            fs::copy_file(fs::path(FERROX_RUN_FOLDER) / (std::string(name) + ".obj"),
                          folder / (std::string(name) + ".obj"), fs::copy_options::overwrite_existing);
            const std::string full = readFile(fs::path(FERROX_RUN_FOLDER) / (std::string(name) + ".lst"));
            std::ofstream(folder / (std::string(name) + ".lst")) << listingText(full, listing);
        }
        fs::copy_file(fs::path(FERROX_RUN_FOLDER) / "sum.lim", folder / "sum.lim",
                      fs::copy_options::overwrite_existing);
        std::ofstream(folder / "odd.obj") << kOddObject;
        std::ofstream(folder / "odd.lst") << listingText(oddListing(), listing);
    }

    // The whole session from start-up to Q, by `run` (runSteps or one step after another).
    Outcome session(const std::string& typed, const std::function<void(Board&)>& run) {
        std::istringstream in(typed);
        std::ostringstream out;
        auto board = std::make_unique<Board>(Console{in, out, false});
        board->machine.cpu.console = &out;
        EXPECT_TRUE(startBoard(*board));
        run(*board);
        Outcome r;
        r.console = out.str();
        for (const char* name : {"odd.log", "sum.log", "hello.log"})
            r.logs.push_back(readFile(folder / name));
        r.registers = registerText(board->machine.cpu);
        for (const char* name : {"odd.log", "sum.log", "hello.log"}) fs::remove(folder / name);
        return r;
    }
};

void expectSame(const Outcome& bursts, const Outcome& logged, const std::string& what) {
    EXPECT_EQ(bursts.console, logged.console) << what;
    ASSERT_EQ(bursts.logs.size(), logged.logs.size());
    for (std::size_t i = 0; i < logged.logs.size(); ++i)
        EXPECT_TRUE(bursts.logs[i] == logged.logs[i]) << what << " log " << i;
    EXPECT_EQ(bursts.registers, logged.registers) << what;
}

TEST_F(TracedRunTest, SessionsThroughTheMonitorLogWhatLoggedStepsLog) {
    const std::string typed =
        "S odd.obj\nL\ng 1000\nS sum.obj\nL\ng 1000\nS hello.obj\ng 1000\nL\ng 1000\nQ\n";
    for (Listing listing : {Listing::Every, Listing::None, Listing::Sparse}) {
        SCOPED_TRACE(nameOf(listing));
        place(listing);
        const Outcome logged = session(typed, [](Board& b) {
            while (step(b)) {
            }
        });
        const Outcome bursts = session(typed, [](Board& b) { runSteps(b, UINT64_MAX); });
        expectSame(bursts, logged, nameOf(listing));
        // The runs did what they are for: the odd program's codes were reported, and the listed
        // addresses, and only those, have records.
        EXPECT_NE(logged.console.find("ERROR in dec_exec : 1003 00000001\n"), std::string::npos);
        EXPECT_NE(logged.console.find("hello, 6809!\n"), std::string::npos);
        const std::string& odd = logged.logs[0];
        if (listing == Listing::None) {
            EXPECT_EQ(odd, "");
        } else if (listing == Listing::Every) {
            EXPECT_NE(odd.find(">>>1002  1  lda #$hh (Immediate)\n"), std::string::npos)
                << odd.substr(0, 400);
            EXPECT_NE(odd.find(">>>1004  1010  deca  (Inherent)\n"), std::string::npos);
        } else {
            EXPECT_NE(odd.find(">>>1004  1010  "), std::string::npos);
            EXPECT_EQ(odd.find(">>>1003"), std::string::npos);
        }
        EXPECT_EQ(logged.logs[1].empty(), listing == Listing::None);
    }
}

// The benchmark programs never return to the monitor: each runs a fixed number of steps, traced into a
// log file with a sparse listing or none, long bursts between the listed addresses.
TEST_F(TracedRunTest, BenchmarkProgramsLogWhatLoggedStepsLog) {
    constexpr uint64_t kSteps = 300'000;
    for (const bench::Program& program : bench::kPrograms) {
        for (Listing listing : {Listing::None, Listing::Sparse}) {
            const std::string what = std::string(program.name) + ", " + nameOf(listing);
            const std::string full =
                readFile(fs::path(FERROX_BENCH_FOLDER) / (std::string(program.name) + ".lst"));
            std::istringstream listed(listingText(full, listing));
            auto traced = [&](bool bursts) {
                auto rig = bench::boardWithProgram(FERROX_BENCH_FOLDER, program);
                EXPECT_NE(rig, nullptr) << what;
                Board& board = rig->board;
                board.trace.listing.inOrder = readListing(listed);
                listed.clear();
                listed.seekg(0);
                for (uint16_t a : board.trace.listing.inOrder) board.trace.listing.listed.set(a);
                board.trace.loggingPrepared = true;
                EXPECT_TRUE(openLog(board.trace.log, (folder / "bench.log").string()));
                uint64_t ran = 0;
                if (bursts) {
                    ran = runSteps(board, kSteps);
                } else {
                    while (ran < kSteps && step(board)) ++ran;
                }
                EXPECT_EQ(ran, kSteps) << what;
                EXPECT_TRUE(closeLog(board.trace.log));
                Outcome r;
                r.console = rig->out.str();
                r.logs.push_back(readFile(folder / "bench.log"));
                r.registers = registerText(board.machine.cpu);
                return r;
            };
            const Outcome logged = traced(false);
            const Outcome bursts = traced(true);
            expectSame(bursts, logged, what);
            EXPECT_EQ(logged.logs[0].empty(), listing == Listing::None) << what;
        }
    }
}

}  // namespace
}  // namespace ferrox::testing
