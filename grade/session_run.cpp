/*
 * Drives the two external tools through runChild. assembleProgram runs ferrox-asm, writing
 * prog.obj and prog.lst into the submission's folder, and reduces its standard error to a pass
 * flag, warning lines and a first error. runSession gives ferrox the session text with {prog},
 * {start} and, when cells are compared, dump commands filled in, then separates the dumps from the
 * console output. For traced runs it renames prog.log to the caller's name. A session needs
 * prog.obj from assembleProgram in the same folder first.
 */
#include "grade/session_run.h"

#include <filesystem>

#include "board/exit_status.h"

namespace ferrox::grade {
namespace {

// Prefers the first line containing ": error: ", then the first nonblank line, then the exit
// status when standard error holds nothing.
std::string firstErrorLine(const std::string& messages, int status) {
    const std::vector<std::string> lines = transcriptLines(messages);
    for (const std::string& line : lines)
        if (line.find(": error: ") != std::string::npos) return line;
    for (const std::string& line : lines)
        if (!line.empty()) return line;
    return "ferrox-asm ended with exit status " + std::to_string(status);
}

}  // namespace

Assembly assembleProgram(const GradingSetup& setup, const std::string& source, const std::string& folder) {
    const std::filesystem::path program = std::filesystem::path(folder) / kProgramName;
    ChildRun run{setup.tools.assembler,
                 {"-o", program.string() + ".obj", "-l", program.string() + ".lst"},
                 folder,
                 ".",
                 "",
                 {},
                 setup.timeLimit};
    // Each include folder adds its own -I pair, all before the source.
    for (const std::string& include : setup.includeFolders)
        run.arguments.insert(run.arguments.end(), {"-I", include});
    // The source stays where it is and ferrox-asm runs where ferrox-grade does: its INCLUDEs are found
    // beside it, and its messages name it as the teacher did.
    run.arguments.push_back(source);
    const ChildResult result = runChild(run);
    Assembly assembly;
    assembly.messages = result.errors;
    // Assembled only when the process started, finished in time and exited 0.
    assembly.assembled = result.started && !result.timedOut && result.exitStatus == 0;
    for (const std::string& line : transcriptLines(result.errors))
        if (line.find(": warning: ") != std::string::npos) assembly.warnings.push_back(line);
    // A timeout gets its own message instead of whatever ferrox-asm printed before it was stopped.
    if (!assembly.assembled)
        assembly.firstError = result.timedOut ? "ferrox-asm did not finish within the time limit"
                                              : firstErrorLine(result.errors, result.exitStatus);
    return assembly;
}

std::string listingFile(const std::string& folder) {
    return (std::filesystem::path(folder) / (std::string(kProgramName) + ".lst")).string();
}

SessionRun runSession(const GradingSetup& setup, const SessionScript& session, const std::string& folder,
                      const std::string& logName, const std::string& start) {
    // Tracing puts an L before the first g so that ferrox prepares prog.log.
    const SessionScript script = setup.trace ? tracedSession(session) : session;
    const std::string dumps = setup.cells.empty() ? "" : cellDumpCommands(setup.cells);
    // Echo makes ferrox show each typed line after its prompt, which the comparison uses to find
    // the first g; the step limit goes in through FERROX_MAX_STEPS.
    ChildRun run{setup.tools.ferrox,
                 {},
                 folder,
                 "",
                 sessionInput(script, kProgramName, dumps, start),
                 {"FERROX_ECHO=1", "FERROX_MAX_STEPS=" + std::to_string(setup.maxSteps)},
                 setup.timeLimit};
    SessionRun done;
    done.start = start;
    done.process = runChild(run);
    if (setup.cells.empty()) {
        done.output = done.process.out;
    } else {
        // The dumps are parsed out of standard output, so output keeps only the console text and
        // cells the dumped values.
        const CellReading reading = readCells(done.process.out, setup.cells);
        done.output = reading.output;
        done.cells = reading.cells;
    }
    if (setup.trace) {
        const std::filesystem::path log =
            std::filesystem::path(folder) / (std::string(kProgramName) + ".log");
        const std::filesystem::path kept = std::filesystem::path(folder) / logName;
        std::error_code ec;
        // A failed rename leaves log empty instead of failing the run.
        std::filesystem::rename(log, kept, ec);
        if (!ec) done.log = kept.string();
    }
    return done;
}

}  // namespace ferrox::grade
