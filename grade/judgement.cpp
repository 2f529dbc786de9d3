#include "grade/judgement.h"

#include <algorithm>
#include <filesystem>

#include "board/address_names.h"
#include "board/exit_status.h"
#include "core/hex_text.h"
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

// Where ferrox's step limit stopped the program: the address its stop line names (", at 1013"), with
// the program's source line there. Only that one line of the transcript is read, from its end, so that
// whatever else ferrox says about a runaway does not matter.
std::string stepLimitPlace(const std::string& transcript, const ProgramListing& program) {
    const std::vector<std::string> lines = transcriptLines(transcript);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (!line->starts_with("Stopped after ") || line->find("(FERROX_MAX_STEPS)") == std::string::npos)
            continue;
        const std::size_t at = line->rfind(" at ");
        if (at == std::string::npos) return "";
        const auto pc = hex::value(std::string_view(*line).substr(at + 4, 4));
        if (!pc) return "";
        const auto place = program.places.find(uint16_t(*pc));
        std::string text = ", at " + hex::text(uint16_t(*pc), 4);
        if (place != program.places.end()) {
            const std::string& source = place->second.text;
            const std::size_t from = std::min(source.find_first_not_of(' '), source.size());
            text += " (" + place->second.file + ":" + std::to_string(place->second.line) + ": " +
                    source.substr(from) + ")";
        } else
            text += " (outside the program: in the monitor or memory it did not load)";
        return text;
    }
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

// The first cell of --cells named by a name the program does not define: ferrox's line for it.
std::optional<std::string> undefinedCellName(const GradingSetup& setup, const ProgramListing& program) {
    for (const CellRange& cell : setup.cells) {
        if (cell.hexadecimal) continue;
        std::string error;
        if (!program.symbols.empty() && addressForToken(program, cell.start, error)) continue;
        if (error.empty()) error = "unknown symbol '" + cell.start + "'";
        return "--cells " + cell.start + ": " + error + " (the program does not define it)";
    }
    return std::nullopt;
}

}  // namespace

std::optional<CaseResult> abnormalEnd(const ChildResult& process, const ProgramListing& program) {
    if (!process.started) return withVerdict(Verdict::FerroxFailure, firstLine(process.errors));
    if (process.timedOut) return withVerdict(Verdict::Runaway, "stopped at the time limit");
    if (process.signal)
        return withVerdict(Verdict::FerroxFailure,
                           "ferrox ended by signal " + std::to_string(process.signal));
    switch (process.exitStatus) {
        case exit_status::kEnded: return std::nullopt;
        case exit_status::kStepLimit:
            return withVerdict(Verdict::Runaway,
                               "stopped at the step limit" + stepLimitPlace(process.out, program));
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

std::optional<std::string> notLoadedReason(const std::string& transcript) {
    const std::string object = std::string("\"") + kProgramName + ".obj\"";
    for (const std::string& line : transcriptLines(transcript))
        if (line.starts_with("ERROR: ") && line.find(object) != std::string::npos) return line.substr(7);
    return std::nullopt;
}

CaseResult judgeRun(const GradingSetup& setup, const SessionScript& session, const SessionRun& expected,
                    const SessionRun& got, const ProgramListing& program, const std::string& startProblem) {
    CaseResult result = abnormalEnd(got.process, program).value_or(withVerdict(Verdict::Pass, ""));
    // ferrox failing is its own fault; every other end is the program's, and the first cause of all is
    // that ferrox did not load it, or the session could not start it.
    if (result.verdict != Verdict::FerroxFailure) {
        if (const auto reason = notLoadedReason(got.output))
            result = withVerdict(Verdict::NotLoaded, *reason);
        else if (!startProblem.empty())
            result = withVerdict(Verdict::NoSuchStart, startProblem);
    }
    result.expected = expected.output;
    result.got = got.output;
    if (result.verdict != Verdict::Pass) return result;
    if (!setup.cellsOnly) {
        result.difference = firstDifference(
            withStartAsWritten(expected.output, session, kProgramName, expected.start),
            withStartAsWritten(got.output, session, kProgramName, got.start), setup.comparison);
        if (result.difference) {
            result.verdict = Verdict::WrongOutput;
            result.detail = differenceText(*result.difference);
            return result;
        }
    }
    if (const auto undefined = undefinedCellName(setup, program)) {
        result.verdict = Verdict::NoSuchName;
        result.detail = *undefined;
        return result;
    }
    if (const auto cells = firstDifference(expected.cells, got.cells, Comparison::Exact)) {
        result.verdict = Verdict::WrongCells;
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
            result.verdict = Verdict::TraceDiffers;
            result.detail = *trace;
        }
    }
    return result;
}

}  // namespace ferrox::grade
