// ferrox-grade's throughput against the plain way: the teacher's guide's assignment (examples/grading:
// the stars reference, two sessions) for a class of 40 submissions (copies of the three students'
// answers that pass or fail on output, no runaway), graded
//   - by ferrox-grade with one process per processor (its default), and with -j 1;
//   - by a plain shell loop that calls ferrox-asm and ferrox one at a time, as a teacher's script would,
//     comparing each output with the reference's by cmp.
// Prints submissions per second for each and their ratio; each time is the best of three runs.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSubmissions = 40;
constexpr int kRounds = 3;

double bestSeconds(const std::string& command) {
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        const int rc = std::system(command.c_str());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (rc == -1 || !WIFEXITED(rc) || WEXITSTATUS(rc) > 1) {
            std::fprintf(stderr, "failed (%d): %s\n", rc, command.c_str());
            std::exit(1);
        }
        best = std::min(best, seconds);
    }
    return best;
}

// The loop a teacher would write: assemble, run each session with echo and a step limit, compare.
constexpr const char* kShellLoop = R"(#!/bin/sh
# grade.sh REF SESSION... -- SUBMISSION...: one at a time, as a teacher's own script would.
bin=$BIN
work=$(mktemp -d)
ref=$1; shift
sessions=""
while [ "$1" != "--" ]; do sessions="$sessions $1"; shift; done
shift
"$bin/ferrox-asm" -o "$work/prog.obj" -l "$work/prog.lst" "$ref"
n=0
for s in $sessions; do
  n=$((n + 1))
  sed 's/{prog}/prog/g' "$s" | (cd "$work" && FERROX_ECHO=1 FERROX_MAX_STEPS=10M "$bin/ferrox") > "$work/expected$n"
done
for sub in "$@"; do
  result=pass
  if "$bin/ferrox-asm" -o "$work/prog.obj" -l "$work/prog.lst" "$sub" 2> "$work/asm.err"; then
    n=0
    for s in $sessions; do
      n=$((n + 1))
      sed 's/{prog}/prog/g' "$s" | (cd "$work" && FERROX_ECHO=1 FERROX_MAX_STEPS=10M "$bin/ferrox") > "$work/got"
      cmp -s "$work/expected$n" "$work/got" || result=fail
    done
  else
    result="does not assemble"
  fi
  echo "$sub $result"
done
rm -rf "$work"
)";

}  // namespace

int main() {
    const fs::path bin = FERROX_BIN_FOLDER;
    const fs::path source = FERROX_GRADING_FOLDER;
    const fs::path folder = fs::temp_directory_path() / ("ferrox_grade_bench_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* f : {"stars.asm", "three.txt", "none.txt"}) fs::copy_file(source / f, folder / f);
    std::string submissions;
    for (int i = 0; i < kSubmissions; ++i) {
        const std::string name = "student" + std::to_string(i + 1) + ".asm";
        fs::copy_file(source / (i % 2 ? "bob.asm" : "alice.asm"), folder / name);
        submissions += " " + name;
    }
    std::ofstream(folder / "grade.sh") << kShellLoop;
    const std::string cd = "cd '" + folder.string() + "' && ";
    const std::string grader = cd + "'" + (bin / "ferrox-grade").string() +
                               "' -I '" FERROX_ROM_FOLDER
                               "' --reference stars.asm --session three.txt "
                               "--session none.txt";
    const std::string loop = cd + "BIN='" + bin.string() + "' sh grade.sh stars.asm three.txt none.txt --" +
                             submissions + " > loop.out";

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const double parallel = bestSeconds(grader + submissions + " > grade.out");
    const double single = bestSeconds(grader + " -j 1" + submissions + " > grade1.out");
    const double shell = bestSeconds(loop);
    const auto rate = [](double seconds) { return kSubmissions / seconds; };
    std::printf("ferrox-grade, %d submissions, 2 sessions each (the stars assignment):\n", kSubmissions);
    std::printf("  ferrox-grade -j %u (default) %7.1f submissions/s  (%.3f s)\n", cores, rate(parallel),
                parallel);
    std::printf("  ferrox-grade -j 1            %7.1f submissions/s  (%.3f s)\n", rate(single), single);
    std::printf("  shell loop, one at a time    %7.1f submissions/s  (%.3f s)\n", rate(shell), shell);
    std::printf("  ratio ferrox-grade / shell loop: %.2f (with -j 1: %.2f)\n", shell / parallel,
                shell / single);
    fs::remove_all(folder);
    return 0;
}
