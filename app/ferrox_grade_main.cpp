// ferrox-grade: grades a class's 6809 programs against a reference, through the real ferrox-asm and
// ferrox found beside it. Every error is one line on standard error, "ferrox-grade: ...".
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/share_folder.h"
#include "formats/output_file.h"
#include "grade/child_process.h"
#include "grade/class_grading.h"
#include "grade/csv_report.h"
#include "grade/grade_options.h"
#include "grade/html_report.h"
#include "grade/progress_bar.h"
#include "grade/result_table.h"
#include "grade/submission_source.h"
#include "grade/work_folder.h"

namespace {

using namespace ferrox::grade;
using ferrox::namesStandardOutput;
using ferrox::writeOutputFile;

constexpr int kAllPass = 0, kSomeFail = 1, kError = 2;

int usageError(const std::string& error) {
    std::cerr << "ferrox-grade: " << error << "\n" << kGradeUsage << "Try 'ferrox-grade --help' for more.\n";
    return kError;
}

// The build's folder of programs, when this ferrox-grade is the build's own.
std::string buildProgramFolder() {
#ifdef FERROX_BUILD_PROGRAM_FOLDER
    std::error_code ec;
    if (std::filesystem::equivalent(ferrox::programFolder(), FERROX_BUILD_PROGRAM_FOLDER, ec))
        return FERROX_BUILD_PROGRAM_FOLDER;
#endif
    return {};
}

// A report, whole or not at all; "-" writes it to standard output.
bool writeFile(const std::string& name, const std::string& text) {
    if (namesStandardOutput(name)) {
        std::cout << text << std::flush;
        return true;
    }
    if (writeOutputFile(name, text)) return true;
    std::cerr << "ferrox-grade: cannot write " << name << "\n";
    return false;
}

// One page per submission in `folder` (made when missing), to hand back.
bool writeFeedback(const std::string& folder, const std::vector<SessionScript>& sessions,
                   const std::vector<SubmissionResult>& results) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) {
        std::cerr << "ferrox-grade: cannot make the folder " << folder << "\n";
        return false;
    }
    const std::vector<std::string> names = feedbackFileNames(results);
    bool written = true;
    for (std::size_t i = 0; i < results.size(); ++i)
        written = writeFile((std::filesystem::path(folder) / names[i]).string(),
                            feedbackPage(sessions, results[i])) &&
                  written;
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = parseGradeOptions({argv + 1, argv + argc}, error);
    if (!options) return usageError(error);
    if (options->help) {
        std::cout << gradeHelpText();
        return 0;
    }
    if (options->version) {
        std::cout << "ferrox-grade 1.0\n";
        return 0;
    }

    GradingSetup setup;
    const auto tools =
        findTools(ferrox::programFolder().string(), buildProgramFolder(), options->trace, error);
    if (!tools) {
        std::cerr << "ferrox-grade: " << error << "\n";
        return kError;
    }
    setup.tools = *tools;
    setup.comparison = {options->comparison, options->loose, options->ignore};
    setup.startName = options->startName;
    setup.cells = options->cells;
    setup.cellsOnly = options->cellsOnly;
    setup.trace = options->trace;
    setup.maxSteps = options->maxSteps;
    setup.timeLimit = options->timeLimit;
    setup.includeFolders = options->includeFolders;

    // The reference first: nothing can be graded against a reference that is wrong.
    const Submission reference = findSubmission(options->reference);
    if (!reference.error.empty()) {
        std::cerr << "ferrox-grade: reference " << reference.error << "\n";
        return kError;
    }
    bool sessionsBad = false;
    for (const std::string& path : options->sessions) {
        if (const auto session = readSessionScript(path, error))
            setup.sessions.push_back(*session);
        else {
            std::cerr << "ferrox-grade: " << error << "\n";
            sessionsBad = true;
        }
    }
    if (setup.sessions.empty()) return kError;
    const WorkFolder work;
    if (work.path.empty()) {
        std::cerr << "ferrox-grade: cannot make a temporary folder\n";
        return kError;
    }
    const auto referenceRuns = runReference(setup, reference.source, work, error);
    if (!referenceRuns) {
        std::cerr << "ferrox-grade: " << error << "\n";
        return kError;
    }

    std::vector<Submission> submissions;
    for (const std::string& path : options->submissions) {
        submissions.push_back(findSubmission(path));
        if (!submissions.back().error.empty())
            std::cerr << "ferrox-grade: " << submissions.back().error << "\n";
    }
    const bool drawProgress = errorsGoToTerminal();
    const auto progress = [&](std::size_t done) {
        if (drawProgress) std::cerr << "\r" << progressLine(done, submissions.size()) << std::flush;
    };
    progress(0);
    const unsigned jobs = options->jobs ? options->jobs : processorCount();
    const std::vector<SubmissionResult> results =
        gradeClass(setup, *referenceRuns, submissions, jobs, work, progress);
    if (drawProgress)
        std::cerr << "\r" << std::string(progressLine(0, submissions.size()).size(), ' ') << "\r";

    // A report written to standard output has it to itself: the table then goes to the error stream.
    const bool reportToStandardOutput =
        namesStandardOutput(options->csvFile) || namesStandardOutput(options->htmlFile);
    (reportToStandardOutput ? std::cerr : std::cout)
        << resultTable(setup.sessions, results) << failureLines(setup.sessions, results) << std::flush;
    bool written = true;
    if (!options->csvFile.empty())
        written = writeFile(options->csvFile, csvReport(setup.sessions, results)) && written;
    if (!options->htmlFile.empty())
        written =
            writeFile(options->htmlFile, htmlReport(options->reference, setup.sessions, results)) && written;
    if (!options->feedbackFolder.empty())
        written = writeFeedback(options->feedbackFolder, setup.sessions, results) && written;

    if (sessionsBad || !written) return kError;
    for (const SubmissionResult& r : results)
        if (!passed(r)) return kSomeFail;
    return kAllPass;
}
