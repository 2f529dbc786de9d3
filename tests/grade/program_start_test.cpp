// Where a session starts a program: {start} from the program's END line or --start, and a name in the
// first g checked against the program's names before it runs.
#include "grade/program_start.h"

#include <gtest/gtest.h>

namespace ferrox::grade {
namespace {

// Fills both directions of the listing: name to address in symbols, and address to name in labels.
// For endLineStart to list "A, B", both names at 1000 must survive in labels.
ProgramListing program(std::map<std::string, uint16_t> labels, std::optional<uint16_t> start) {
    ProgramListing p;
    for (const auto& [name, value] : labels) {
        p.symbols.emplace(name, value);
        p.labels.emplace(value, name);
    }
    p.start = start;
    return p;
}

// kStars starts at its first name. kMain starts at MAIN (1011), which is not its first address.
// kNoEndStart has a START name but no END start. kEmpty has neither names nor a start.
const ProgramListing kStars = program({{"START", 0x1000}, {"COUNT", 0x1020}}, 0x1000);
const ProgramListing kMain = program({{"ASK", 0x1000}, {"MAIN", 0x1011}}, 0x1011);
const ProgramListing kNoEndStart = program({{"START", 0x1000}}, std::nullopt);
const ProgramListing kEmpty = program({}, std::nullopt);

// Holds the program by reference. The listings it refers to are defined earlier in this file, so
// they are built before this table.
struct Case {
    const char* what;
    const ProgramListing& program;
    std::string session;
    // The name given with --start. Empty means --start was not given.
    std::string fallback;
    std::string start;    // what {start} stands for
    std::string problem;  // empty: the session can start it
};

// The start always comes from the END line when there is one, even when the g names an address
// such as 1000. A g with an address is never checked against names. Only the first g is examined.
// When both the END line and --start give a start, the END line's start wins. --start is used only
// when the END line gives none, and then its name is still looked up among the program's names.
const Case kCases[] = {
    {"its own name", kStars, "S {prog}.obj\ng START\n", "", "1000", ""},
    {"a name with an offset", kStars, "g START+2\n", "", "1000", ""},
    {"an address", kMain, "g 1000\n", "", "1011", ""},
    {"an address written $1000", kMain, "g $1000\n", "", "1011", ""},
    {"no g at all", kMain, "S {prog}.obj\nQ\n", "", "1011", ""},
    {"a start named otherwise", kMain, "S {prog}.obj\ng START\n", "", "1011",
     "the session's g START: unknown symbol 'START'; the program's END line gives 1011 (MAIN) (g {start} in "
     "the session starts any program there)"},
    {"only the first g counts", kMain, "g MAIN\ng START\n", "", "1011", ""},
    {"{start} is the END line's", kMain, "g {start}\n", "", "1011", ""},
    {"{start} with END's start and --start: END's", kMain, "g {start}\n", "START", "1011", ""},
    {"{start} without END's start", kNoEndStart, "g {start}\n", "", "",
     "the session's g {start}: the program's END line gives no start address (write END START, or grade "
     "with --start NAME)"},
    {"{start} is --start's name", kNoEndStart, "g {start}\n", "START", "START", ""},
    {"--start names what the program lacks", kNoEndStart, "g {start}\n", "BEGIN", "BEGIN",
     "the session's g {start}: unknown symbol 'BEGIN'; the program's END line gives no start address"},
    {"an empty program has no names", kEmpty, "g START\n", "", "",
     "the session's g START: unknown symbol 'START'; the program's END line gives no start address"},
};

TEST(CheckStart, Table) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The script's name "s" does not appear in any expected problem text, so any name would
        // do.
        const StartCheck check = checkStart(c.program, SessionScript{"s", c.session}, c.fallback);
        EXPECT_EQ(check.start, c.start);
        EXPECT_EQ(check.problem, c.problem);
    }
}

TEST(EndLineStart, AddressAndItsLabels) {
    // Formats the start as four hexadecimal digits, then every label at that address in
    // parentheses, separated by ", ". With no labels at the address, only the digits are shown.
    // With no start, the words "no start address".
    EXPECT_EQ(endLineStart(kMain), "1011 (MAIN)");
    EXPECT_EQ(endLineStart(program({{"A", 0x1000}, {"B", 0x1000}}, 0x1000)), "1000 (A, B)");
    EXPECT_EQ(endLineStart(program({}, 0x1234)), "1234");
    EXPECT_EQ(endLineStart(kNoEndStart), "no start address");
}

}  // namespace
}  // namespace ferrox::grade
