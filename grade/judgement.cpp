#include "grade/judgement.h"

#include <filesystem>

#include "board/exit_status.h"
#include "grade/child_process.h"

namespace ferrox::grade {
namespace {

CaseResult withVerdict(Verdict verdict, std::string detail) {
    CaseResult result;
    result.verdict = verdict;
    result.detail = std::move(detail);
    return result;
}

std::string firstLine(const std::string& text) {
    const std::vector<std::string> lines = transcriptLines(text);
    for (const std::string& line : lines)
        if (!line.empty()) return line;
    return "";
}

// ferrox-trace diff of the two logs, registers only: two programs written differently differ in their
// code bytes from the first record on, but they should agree in what their instructions leave.
std::optional<std::string> traceDifference(const GradingSetup& setup, const SessionRun& expected,
                                           const SessionRun& got) {
    if (got.log.empty()) return "no log was written (the session never reached g)";
    const ChildRun run{setup.tools.trace,
                       {"diff", "--registers-only", expected.log, got.log},
                       std::filesystem::path(got.log).parent_path().string(),
                       "",
                       "",
                       {},
                       setup.timeLimit};
    const ChildResult diff = runChild(run);
    if (diff.exitStatus == 0) return std::nullopt;
    for (const std::string& line : transcriptLines(diff.out))
        if (line.starts_with("first difference")) return line;
    return "ferrox-trace diff: " + firstLine(diff.errors + diff.out);
}

// Appends the cells to a transcript under a line of their own; the number of lines before them.
std::size_t withCells(std::string& transcript, const std::string& cells) {
    if (!transcript.empty() && transcript.back() != '\n') transcript += '\n';
    transcript += "memory:\n";
    const std::size_t before = transcriptLines(transcript).size();
    transcript += cells;
    return before;
}

}  // namespace

std::optional<CaseResult> abnormalEnd(const ChildResult& process) {
    if (!process.started) return withVerdict(Verdict::FerroxFailure, firstLine(process.errors));
    if (process.timedOut) return withVerdict(Verdict::Runaway, "stopped at the time limit");
    if (process.signal)
        return withVerdict(Verdict::FerroxFailure,
                           "ferrox ended by signal " + std::to_string(process.signal));
    switch (process.exitStatus) {
        case exit_status::kEnded: return std::nullopt;
        case exit_status::kStepLimit: return withVerdict(Verdict::Runaway, "stopped at the step limit");
        case exit_status::kInputEndedInProgram:
            return withVerdict(Verdict::WaitingForInput,
                               "the session ended while the program waited for a line");
        default: {
            const std::string said = firstLine(process.errors);
            return withVerdict(Verdict::FerroxFailure, "ferrox ended with exit status " +
                                                           std::to_string(process.exitStatus) +
                                                           (said.empty() ? "" : ": " + said));
        }
    }
}

CaseResult judgeRun(const GradingSetup& setup, const SessionRun& expected, const SessionRun& got) {
    CaseResult result = abnormalEnd(got.process).value_or(withVerdict(Verdict::Pass, ""));
    result.expected = expected.output;
    result.got = got.output;
    if (result.verdict != Verdict::Pass) return result;
    if (!setup.cellsOnly) result.difference = firstDifference(expected.output, got.output, setup.comparison);
    if (result.difference) {
        result.verdict = Verdict::WrongOutput;
        result.detail = "line " + std::to_string(result.difference->gotLine + 1) + ": expected \"" +
                        result.difference->expected + "\", got \"" + result.difference->got + "\"";
        return result;
    }
    if (const auto cells = firstDifference(expected.cells, got.cells, Comparison::Exact)) {
        result.verdict = Verdict::WrongOutput;
        result.detail = "memory: expected " + cells->expected + ", got " + cells->got;
        // The page shows the cells below the output, the first differing cell marked.
        Difference marked = *cells;
        marked.expectedLine += withCells(result.expected, expected.cells);
        marked.gotLine += withCells(result.got, got.cells);
        result.difference = marked;
        return result;
    }
    if (setup.trace) {
        if (const auto trace = traceDifference(setup, expected, got)) {
            result.verdict = Verdict::WrongOutput;
            result.detail = "trace: " + *trace;
        }
    }
    return result;
}

}  // namespace ferrox::grade
