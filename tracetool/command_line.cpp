#include "tracetool/command_line.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "tracetool/diff.h"
#include "tracetool/listing_source.h"
#include "tracetool/log_reader.h"
#include "tracetool/stats.h"
#include "tracetool/view_page.h"

namespace ferrox::trace {
namespace {

constexpr int kError = 2;
constexpr const char* kVersion = "ferrox-trace 1.0";

constexpr const char* kUsage =
    "usage: ferrox-trace view PROG.log [-o FILE.html]\n"
    "       ferrox-trace diff A.log B.log [--registers-only] [--all]\n"
    "       ferrox-trace stats PROG.log\n"
    "       ferrox-trace --help | --version\n";

constexpr const char* kHelp =
    "ferrox-trace: look at the execution logs that ferrox writes.\n"
    "\n"
    "  view PROG.log [-o FILE.html]  one page to open in a browser (default PROG.html beside the log):\n"
    "                                the records with their source lines (from PROG.lst), search,\n"
    "                                memory, a plot of any register and the hot spots\n"
    "  diff A.log B.log              the first record that differs and each field that differs;\n"
    "                                exit 0 when the same, 1 when they differ, 2 on an error\n"
    "       --registers-only         compare the instruction, description and registers only\n"
    "       --all                    every differing record, one line each\n"
    "  stats PROG.log                records, addresses, the busiest addresses and the mnemonics\n"
    "  --version                     the version\n";

int usageError(std::ostream& err, const std::string& what) {
    err << "ferrox-trace: " << what << '\n' << kUsage;
    return kError;
}

int inputError(std::ostream& err, const std::string& what) {
    err << "ferrox-trace: " << what << '\n';
    return kError;
}

std::string cutNote(const std::string& name, uint64_t records) {
    return name + " was cut in the middle of record " + std::to_string(records + 1) + "; its " +
           std::to_string(records) + " whole records are used";
}

int view(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string log, page;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size())
            page = args[++i];
        else if (args[i] == "-o" || (!args[i].empty() && args[i][0] == '-') || !log.empty())
            return usageError(err, "view: unexpected " + args[i]);
        else
            log = args[i];
    }
    if (log.empty()) return usageError(err, "view: which log?");
    if (page.empty()) page = besideFile(log, ".html");
    std::error_code same;
    if (std::filesystem::weakly_canonical(page, same) == std::filesystem::weakly_canonical(log, same))
        return inputError(err, "the page would replace the log " + log);

    LogReader reader;
    std::string error;
    if (!openLogFile(reader, log, error)) return inputError(err, error);
    const ListingSource listing = readListingSource(besideFile(log, ".lst"));
    // Written whole or not at all: a temporary file beside the page, renamed when every write went
    // through and the file closed cleanly.
    const std::string temporary = page + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return inputError(err, "cannot write " + page);
    ViewSummary summary;
    const std::string title = std::filesystem::path(log).filename().string();
    const bool written = writeViewPage(reader, listing, title, file, summary, error);
    const bool closed = std::fclose(file) == 0;
    std::error_code ignored;
    if (!written || !closed) {
        std::filesystem::remove(temporary, ignored);
        if (reader.state == ReadResult::Malformed) return inputError(err, malformedMessage(reader, log));
        return inputError(err, !written && !error.empty() ? error : "cannot write " + page);
    }
    std::filesystem::rename(temporary, page, ignored);
    if (ignored) {
        std::filesystem::remove(temporary, ignored);
        return inputError(err, "cannot write " + page);
    }
    if (summary.cut) out << cutNote(log, summary.records) << '\n';
    out << page << ": " << summary.records << (summary.records == 1 ? " record" : " records") << '\n';
    return 0;
}

int diff(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    DiffOptions options;
    std::vector<std::string> logs;
    for (const std::string& a : args) {
        if (a == "--registers-only")
            options.registersOnly = true;
        else if (a == "--all")
            options.all = true;
        else if (!a.empty() && a[0] == '-')
            return usageError(err, "diff: unknown option " + a);
        else
            logs.push_back(a);
    }
    if (logs.size() != 2) return usageError(err, "diff: give two logs");
    LogReader a, b;
    std::string error;
    if (!openLogFile(a, logs[0], error) || !openLogFile(b, logs[1], error)) return inputError(err, error);
    const std::string heading = "A: " + logs[0] + "\nB: " + logs[1] + '\n';
    const DiffResult result = diffLogs(a, b, options, heading, out);
    if (result == DiffResult::Error)
        return inputError(err, a.state == ReadResult::Malformed ? malformedMessage(a, logs[0])
                                                                : malformedMessage(b, logs[1]));
    return int(result);
}

int stats(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-')
        return usageError(err, "stats: give one log");
    LogReader reader;
    std::string error;
    if (!openLogFile(reader, args[0], error)) return inputError(err, error);
    auto counts = std::make_unique<LogStats>();
    if (!gatherStats(reader, *counts)) return inputError(err, malformedMessage(reader, args[0]));
    printStats(*counts, readListingSource(besideFile(args[0], ".lst")), args[0], out);
    return 0;
}

}  // namespace

int runTraceCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty()) return usageError(err, "which command?");
    const std::string& command = arguments[0];
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (command == "--help" || command == "-h" || command == "help") {
        out << kHelp;
        return 0;
    }
    if (command == "--version" && rest.empty()) {
        out << kVersion << '\n';
        return 0;
    }
    if (command == "view") return view(rest, out, err);
    if (command == "diff") return diff(rest, out, err);
    if (command == "stats") return stats(rest, out, err);
    return usageError(err, "unknown command " + command);
}

}  // namespace ferrox::trace
