/*
 * Turns ferrox-grade's argument list into a GradeOptions in one pass: an option that takes a value
 * consumes the next argument, and each value is checked by the small parsers here or those of
 * cell_list. The first bad argument ends parsing with a one-line error. After the pass, --help or
 * --version returns at once; otherwise a reference, a session and a submission must all be
 * present. gradeHelpText gives the usage line followed by the full option list.
 */
#include "grade/grade_options.h"

#include <cctype>

#include "board/settings.h"

namespace ferrox::grade {
namespace {

// Digits only, at most six, so stoul cannot overflow. "8" gives 8 and "007" gives 7; "0", "-3", ""
// and "1234567" give nothing.
std::optional<unsigned> positive(const std::string& text) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos)
        return {};
    const unsigned n = unsigned(std::stoul(text));
    return n ? std::optional<unsigned>(n) : std::nullopt;
}

// Seconds, with an optional fraction: 10, 2.5.
std::optional<std::chrono::milliseconds> seconds(const std::string& text) {
    // Splits at the first point and pads the fraction to milliseconds: "2.5" gives whole "2" and
    // fraction "500", so 2500 ms, and "3." gives 3000 ms. A second point stays in the fraction and
    // fails the digit check. More than three fraction digits, or a value that comes to 0 ms, gives
    // nothing.
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point),
                      fraction = point == std::string::npos ? "" : text.substr(point + 1);
    if (whole.empty() || whole.size() > 6 ||
        (whole + fraction).find_first_not_of("0123456789") != std::string::npos || fraction.size() > 3)
        return {};
    const long ms =
        std::stol(whole) * 1000 + (fraction.empty() ? 0 : std::stol((fraction + "00").substr(0, 3)));
    if (ms == 0) return {};
    return std::chrono::milliseconds(ms);
}

// A label as the program would write it: what ferrox can look up after S.
bool isStartName(const std::string& text) {
    // Casts to unsigned char before isalpha and isalnum, since a negative char is undefined for
    // them.
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

}  // namespace

std::optional<GradeOptions> parseGradeOptions(const std::vector<std::string>& arguments, std::string& error) {
    GradeOptions o;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Advances i past the value so that the loop does not read it again as an argument; on the
        // last argument it sets the error and returns nothing.
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 < arguments.size()) return arguments[++i];
            error = a + " needs a value";
            return std::nullopt;
        };
        if (a == "--help") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--exact") {
            // --exact sets the comparison, and --loose is a separate flag, so both can be given
            // together.
            o.comparison = Comparison::Exact;
        } else if (a == "--loose") {
            o.loose = true;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--ignore") {
            const auto v = value();
            if (!v) return std::nullopt;
            try {
                // Compiled here so that a bad pattern is reported as a command-line error; a later
                // --ignore replaces an earlier one.
                o.ignore = std::regex(*v, std::regex::ECMAScript);
            } catch (const std::regex_error&) {
                error = "--ignore " + *v + ": not a regular expression";
                return std::nullopt;
            }
        } else if (a == "--start") {
            const auto v = value();
            if (!v) return std::nullopt;
            if (!isStartName(*v)) {
                error = "--start " + *v + ": not a name (a letter or _, then letters, digits and _)";
                return std::nullopt;
            }
            o.startName = *v;
        } else if (a == "--reference" || a == "--session" || a == "--csv" || a == "--html" || a == "-I" ||
                   a == "--feedback") {
            const auto v = value();
            if (!v) return std::nullopt;
            // --reference is the only one of these options that is refused when repeated. --csv,
            // --html and --feedback keep their last value, and --session and -I accumulate.
            if (a == "--reference") {
                if (!o.reference.empty()) {
                    error = "--reference given twice";
                    return std::nullopt;
                }
                o.reference = *v;
            }
            if (a == "--session") o.sessions.push_back(*v);
            if (a == "--csv") o.csvFile = *v;
            if (a == "--html") o.htmlFile = *v;
            if (a == "--feedback") o.feedbackFolder = *v;
            if (a == "-I") o.includeFolders.push_back(*v);
        } else if (a == "--cells" || a == "--cells-only") {
            const auto v = value();
            if (!v) return std::nullopt;
            // --cells and --cells-only share one list, so whichever comes last sets both the list
            // and cellsOnly.
            const auto cells = parseCellList(*v, error);
            if (!cells) return std::nullopt;
            o.cells = *cells;
            o.cellsOnly = a == "--cells-only";
        } else if (a == "--max-steps") {
            const auto v = value();
            if (!v) return std::nullopt;
            const auto count = parseCount(*v);
            // Zero is refused here as well, because parseCount accepts it as a count.
            if (!count || *count == 0) {
                error = "--max-steps " + *v + ": not a count above 0 (digits, with an optional K, M or G)";
                return std::nullopt;
            }
            o.maxSteps = *count;
        } else if (a == "--time-limit") {
            const auto v = value();
            if (!v) return std::nullopt;
            const auto limit = seconds(*v);
            if (!limit) {
                error = "--time-limit " + *v + ": not a number of seconds above 0";
                return std::nullopt;
            }
            o.timeLimit = *limit;
        } else if (a == "-j" || (a.starts_with("-j") && a.size() > 2)) {
            const auto v = a == "-j" ? value() : std::optional<std::string>(a.substr(2));
            if (!v) return std::nullopt;
            const auto jobs = positive(*v);
            if (!jobs) {
                error = "-j " + *v + ": not a number of processes above 0";
                return std::nullopt;
            }
            o.jobs = *jobs;
        } else if (a.starts_with("-") && a != "-") {
            error = "unknown option " + a;
            return std::nullopt;
        } else {
            o.submissions.push_back(a);
        }
    }
    // --help and --version need none of the required arguments.
    if (o.help || o.version) return o;
    // Reports only the first thing missing, in this order: the reference, then a session, then a
    // submission.
    if (o.reference.empty())
        error = "no --reference REF.asm";
    else if (o.sessions.empty())
        error = "no --session SESSION";
    else if (o.submissions.empty())
        error = "no submission to grade";
    else
        return o;
    return std::nullopt;
}

std::string gradeHelpText() {
    return std::string(kGradeUsage) +
           "Grades students' 6809 programs against a reference: each is assembled with ferrox-asm and run\n"
           "by ferrox on each session, and its console output is compared with the reference's.\n"
           "\n"
           "  SUBMISSION         an .asm file, or a folder holding one (the folder's name is the student's)\n"
           "  --reference REF    the teacher's program; it must pass its own sessions\n"
           "  --session FILE     console lines as typed, {prog} standing for the program (S {prog}.obj)\n"
           "                     and {start} for where its END line starts it (g {start}); repeated: one\n"
           "                     test case each\n"
           "  --start NAME       what {start} stands for in a program whose END line gives no start\n"
           "  --exact            compare the whole output (default: from the first g on, trailing spaces\n"
           "                     ignored)\n"
           "  --loose            compare ignoring case and runs of spaces\n"
           "  --ignore REGEX     leave out the lines in which REGEX is found, on both sides (prompts)\n"
           "  --cells LIST       compare these memory cells at the end as well (1039,2000-200f,RESULT)\n"
           "  --cells-only LIST  compare these cells instead of the output\n"
           "  --trace            compare the runs' instructions too (ferrox-trace diff --registers-only)\n"
           "  --max-steps COUNT  the step limit of each run (default 10M)\n"
           "  --time-limit SECS  the wall-clock limit of each run (default 10)\n"
           "  -j N               grade N submissions at a time (default: one per processor)\n"
           "  -I DIR             a folder for INCLUDE files, for ferrox-asm\n"
           "  --csv FILE         write the results as CSV\n"
           "  --html FILE        write a page: the table, and each failing case's transcripts side by side\n"
           "  --feedback DIR     write a page per submission into DIR, its own results, to hand back\n"
           "  --help, --version\n"
           "\n"
           "Verdicts, by cause: pass; does not assemble; not loaded (ferrox refused the program);\n"
           "no such start (the session's g names a start the program lacks); runaway (step or time limit);\n"
           "waiting for input; wrong output; no such name, wrong cells (--cells); trace differs (--trace);\n"
           "ferrox failure; not graded. Warnings of ferrox-asm are shown, not failed. Exit status: 0 when\n"
           "every submission passes, 1 when some fail, 2 for a wrong command line, a bad session file or a\n"
           "reference that fails its own sessions.\n";
}

}  // namespace ferrox::grade
