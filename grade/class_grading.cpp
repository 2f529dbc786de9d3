#include "grade/class_grading.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "grade/judgement.h"
#include "grade/program_start.h"

namespace ferrox::grade {
namespace {

std::string logName(std::size_t session) { return "session" + std::to_string(session + 1) + ".log"; }

}  // namespace

std::optional<ReferenceRuns> runReference(const GradingSetup& setup, const std::string& source,
                                          const WorkFolder& work, std::string& error) {
    const std::string folder = makeSubfolder(work, "reference");
    const Assembly assembly = assembleProgram(setup, source, folder);
    if (!assembly.assembled) {
        error = "the reference " + source + " does not assemble: " + assembly.firstError;
        return std::nullopt;
    }
    ReferenceRuns reference;
    const ProgramListing program = readListingFile(listingFile(folder));
    for (std::size_t i = 0; i < setup.sessions.size(); ++i) {
        const SessionScript& session = setup.sessions[i];
        const std::string failing = "the reference " + source + " fails session " + session.name + ": ";
        const StartCheck start = checkStart(program, session, setup.startName);
        if (!start.problem.empty()) {
            error = failing + "no such start (" + start.problem + ")";
            return std::nullopt;
        }
        SessionRun run = runSession(setup, session, folder, logName(i), start.start);
        if (const auto end = abnormalEnd(run.process, program)) {
            error = failing + std::string(verdictName(end->verdict)) + " (" + end->detail + ")";
            return std::nullopt;
        }
        if (const auto reason = notLoadedReason(run.output)) {
            error = failing + "not loaded (" + *reason + ")";
            return std::nullopt;
        }
        if (run.cells.find("??") != std::string::npos) {
            error = failing + "not every cell of --cells is shown by d at its end";
            return std::nullopt;
        }
        if (setup.trace && run.log.empty()) {
            error = failing + "no log was written (the session never reaches g)";
            return std::nullopt;
        }
        reference.runs.push_back(std::move(run));
    }
    return reference;
}

SubmissionResult gradeSubmission(const GradingSetup& setup, const ReferenceRuns& reference,
                                 const Submission& submission, const std::string& folder) {
    SubmissionResult result{submission, "", {}, {}};
    CaseResult notGraded;
    notGraded.detail = submission.error;
    if (!submission.error.empty()) {
        result.cases.assign(setup.sessions.size(), notGraded);
        return result;
    }
    const Assembly assembly = assembleProgram(setup, submission.source, folder);
    result.assemblerMessages = assembly.messages;
    result.warnings = assembly.warnings;
    if (!assembly.assembled) {
        CaseResult failed;
        failed.verdict = Verdict::DoesNotAssemble;
        failed.detail = assembly.firstError;
        result.cases.assign(setup.sessions.size(), failed);
        return result;
    }
    const ProgramListing program = readListingFile(listingFile(folder));
    for (std::size_t i = 0; i < setup.sessions.size(); ++i) {
        const SessionScript& session = setup.sessions[i];
        const StartCheck start = checkStart(program, session, setup.startName);
        if (start.problem.empty() || !start.start.empty() || !usesStartPlaceholder(session)) {
            const SessionRun run = runSession(setup, session, folder, logName(i), start.start);
            result.cases.push_back(judgeRun(setup, session, reference.runs[i], run, program, start.problem));
        } else {  // {start} stands for nothing: there is no run to show
            CaseResult noStart;
            noStart.verdict = Verdict::NoSuchStart;
            noStart.detail = start.problem;
            noStart.expected = reference.runs[i].output;
            result.cases.push_back(noStart);
        }
    }
    return result;
}

std::vector<SubmissionResult> gradeClass(const GradingSetup& setup, const ReferenceRuns& reference,
                                         const std::vector<Submission>& submissions, unsigned jobs,
                                         const WorkFolder& work,
                                         const std::function<void(std::size_t)>& done) {
    std::vector<SubmissionResult> results(submissions.size());
    std::atomic<std::size_t> next{0};
    std::mutex reporting;
    std::size_t finished = 0;
    // Each worker takes the next submission not yet taken: a slow one (a runaway) holds up one worker,
    // not the others.
    const auto workThrough = [&] {
        for (std::size_t i = next++; i < submissions.size(); i = next++) {
            const std::string folder = makeSubfolder(work, "submission" + std::to_string(i + 1));
            results[i] = gradeSubmission(setup, reference, submissions[i], folder);
            const std::lock_guard<std::mutex> lock(reporting);
            done(++finished);
        }
    };
    std::vector<std::thread> workers;
    const std::size_t count = std::max<std::size_t>(1, std::min<std::size_t>(jobs, submissions.size()));
    for (std::size_t w = 1; w < count; ++w) workers.emplace_back(workThrough);
    workThrough();
    for (std::thread& t : workers) t.join();
    return results;
}

}  // namespace ferrox::grade
