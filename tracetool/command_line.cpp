#include "tracetool/command_line.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "formats/output_file.h"
#include "tracetool/diff.h"
#include "tracetool/export.h"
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
    "       ferrox-trace diff A.log B.log [--registers-only] [--no-monitor-cells] [--all]\n"
    "       ferrox-trace stats PROG.log [--mhz N]\n"
    "       ferrox-trace export PROG.log [-o FILE] [--jsonl]\n"
    "       ferrox-trace --help | --version\n"
    "       each command also takes --lst FILE.lst (diff: once, or twice for A and B)\n";

constexpr const char* kHelp =
    "ferrox-trace: look at the execution logs that ferrox writes.\n"
    "\n"
    "  view PROG.log [-o FILE.html]  one page to open in a browser (default PROG.html beside the log):\n"
    "                                the records with their source lines (from PROG.lst), search,\n"
    "                                memory, a plot of any register and the hot spots; -o - writes\n"
    "                                it to standard output\n"
    "  diff A.log B.log              the first record that differs, with its source line, and each\n"
    "                                field that differs; exit 0 when the same, 1 when they differ,\n"
    "                                2 on an error\n"
    "       --registers-only         compare the instruction, description and registers only\n"
    "       --no-monitor-cells       leave out the monitor's own cells: those shown only under I/O\n"
    "                                (8000, 8001, 0012-0015) and in its buffers lrdbf, lrvbf (the\n"
    "                                console ring) and lprbf, where two runs of one program differ\n"
    "                                when other commands were typed before them\n"
    "       --all                    every differing record, one line each\n"
    "  stats PROG.log                records, addresses, cycles and the time they take, the busiest\n"
    "                                addresses by records and by cycles, and the mnemonics\n"
    "       --mhz N                  the clock rate for the time (default 1)\n"
    "  export PROG.log               one row per record as CSV on standard output: number, address,\n"
    "                                code, mnemonic, description, EA, the registers, CC and each flag,\n"
    "                                cycles, the source line, then each watched cell\n"
    "       -o FILE                  to FILE instead (- is standard output)\n"
    "       --jsonl                  one JSON object per line instead of CSV\n"
    "  --lst FILE.lst                with any command: the program's listing, for the source lines,\n"
    "                                when it is not PROG.lst beside the log (diff: give it twice for\n"
    "                                A's and B's listings, once for both)\n"
    "  --version                     the version\n";

int usageError(std::ostream& err, const std::string& what) {
    err << "ferrox-trace: " << what << '\n' << kUsage;
    return kError;
}

int inputError(std::ostream& err, const std::string& what) {
    err << "ferrox-trace: " << what << '\n';
    return kError;
}

// The listing of `log`'s program: the one named by --lst, which must be readable, or else PROG.lst beside
// the log when there is one.
bool readListingFor(const std::string& log, const std::string& named, ListingSource& listing,
                    std::string& error) {
    if (named.empty()) {
        listing = readListingSource(besideFile(log, ".lst"));
        return true;
    }
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(named, ignored) || !std::ifstream(named)) {
        error = "cannot read the listing " + named;
        return false;
    }
    listing = readListingSource(named);
    return true;
}

std::string cutNote(const std::string& name, uint64_t records) {
    return name + " was cut in the middle of record " + std::to_string(records + 1) + "; its " +
           std::to_string(records) + " whole records are used";
}

int view(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string log, page, named;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size())
            page = args[++i];
        else if (args[i] == "--lst" && i + 1 < args.size())
            named = args[++i];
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
    ListingSource listing;
    if (!readListingFor(log, named, listing, error)) return inputError(err, error);
    ViewSummary summary;
    const std::string title = std::filesystem::path(log).filename().string();
    if (namesStandardOutput(page)) {
        // The page itself is the output: what is said about it goes to the error stream.
        out.flush();
        if (!writeViewPage(reader, listing, title, stdout, summary, error)) {
            if (reader.state == ReadResult::Malformed) return inputError(err, malformedMessage(reader, log));
            return inputError(err, !error.empty() ? error : "cannot write the page to standard output");
        }
        if (summary.cut) err << cutNote(log, summary.records) << '\n';
        return 0;
    }
    OutputFile file;
    if (!openOutputFile(file, page)) return inputError(err, "cannot write " + page);
    if (!writeViewPage(reader, listing, title, file.file, summary, error)) {
        abandonOutputFile(file);
        if (reader.state == ReadResult::Malformed) return inputError(err, malformedMessage(reader, log));
        return inputError(err, !error.empty() ? error : "cannot write " + page);
    }
    if (!finishOutputFile(file)) return inputError(err, "cannot write " + page);
    if (summary.cut) out << cutNote(log, summary.records) << '\n';
    out << page << ": " << summary.records << (summary.records == 1 ? " record" : " records") << '\n';
    return 0;
}

int diff(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    DiffOptions options;
    std::vector<std::string> logs, listings;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--registers-only")
            options.registersOnly = true;
        else if (a == "--all")
            options.all = true;
        else if (a == "--no-monitor-cells")
            options.noMonitorCells = true;
        else if (a == "--lst" && i + 1 < args.size())
            listings.push_back(args[++i]);
        else if (a == "--lst")
            return usageError(err, "diff: --lst needs a listing file");
        else if (!a.empty() && a[0] == '-')
            return usageError(err, "diff: unknown option " + a);
        else
            logs.push_back(a);
    }
    if (logs.size() != 2) return usageError(err, "diff: give two logs");
    if (listings.size() > 2) return usageError(err, "diff: --lst at most twice, for A and for B");
    if (listings.size() == 1) listings.push_back(listings[0]);  // one program's two runs
    listings.resize(2);
    LogReader a, b;
    std::string error;
    if (!openLogFile(a, logs[0], error) || !openLogFile(b, logs[1], error)) return inputError(err, error);
    ListingSource sourceA, sourceB;
    if (!readListingFor(logs[0], listings[0], sourceA, error) ||
        !readListingFor(logs[1], listings[1], sourceB, error))
        return inputError(err, error);
    const std::string heading = "A: " + logs[0] + "\nB: " + logs[1] + '\n';
    const DiffResult result = diffLogs(a, b, options, heading, out, sourceA, sourceB);
    if (result == DiffResult::Error)
        return inputError(err, a.state == ReadResult::Malformed ? malformedMessage(a, logs[0])
                                                                : malformedMessage(b, logs[1]));
    return int(result);
}

// A clock rate in MHz: a positive decimal number, up to 1000.
bool parseMegahertz(const std::string& text, double& megahertz) {
    char* end = nullptr;
    megahertz = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(megahertz) && megahertz > 0 &&
           megahertz <= 1000;
}

int stats(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string log, named;
    double megahertz = 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--mhz" && i + 1 < args.size()) {
            if (!parseMegahertz(args[++i], megahertz))
                return usageError(
                    err, "stats: --mhz needs a clock rate in MHz, such as 1 or 1.79, not " + args[i]);
        } else if (args[i] == "--lst" && i + 1 < args.size()) {
            named = args[++i];
        } else if (args[i].empty() || args[i][0] == '-' || !log.empty()) {
            return usageError(err, "stats: give one log");
        } else {
            log = args[i];
        }
    }
    if (log.empty()) return usageError(err, "stats: give one log");
    LogReader reader;
    std::string error;
    if (!openLogFile(reader, log, error)) return inputError(err, error);
    ListingSource listing;
    if (!readListingFor(log, named, listing, error)) return inputError(err, error);
    auto counts = std::make_unique<LogStats>();
    if (!gatherStats(reader, *counts)) return inputError(err, malformedMessage(reader, log));
    printStats(*counts, listing, log, megahertz, out);
    return 0;
}

int exportRecords(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string log, file, named;
    ExportFormat format = ExportFormat::Csv;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size())
            file = args[++i];
        else if (args[i] == "--lst" && i + 1 < args.size())
            named = args[++i];
        else if (args[i] == "--jsonl")
            format = ExportFormat::JsonLines;
        else if (args[i] == "-o" || (!args[i].empty() && args[i][0] == '-') || !log.empty())
            return usageError(err, "export: unexpected " + args[i]);
        else
            log = args[i];
    }
    if (log.empty()) return usageError(err, "export: which log?");
    std::error_code same;
    if (!file.empty() &&
        std::filesystem::weakly_canonical(file, same) == std::filesystem::weakly_canonical(log, same))
        return inputError(err, "the export would replace the log " + log);
    LogReader reader;
    std::string error;
    if (!openLogFile(reader, log, error)) return inputError(err, error);
    ListingSource listing;
    if (!readListingFor(log, named, listing, error)) return inputError(err, error);
    if (file.empty() || namesStandardOutput(file)) {
        if (!exportLog(reader, format, out, listing)) return inputError(err, malformedMessage(reader, log));
    } else {
        OutputFile to;
        if (!openOutputFile(to, file)) return inputError(err, "cannot write " + file);
        if (!exportLog(reader, format, to.file, listing)) {
            abandonOutputFile(to);
            return inputError(err, malformedMessage(reader, log));
        }
        if (!finishOutputFile(to)) return inputError(err, "cannot write " + file);
    }
    if (reader.state == ReadResult::Cut) err << cutNote(log, reader.records) << '\n';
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
    if (command == "export") return exportRecords(rest, out, err);
    return usageError(err, "unknown command " + command);
}

}  // namespace ferrox::trace
