// ferrox-grade's page for the whole class, opened in headless Chromium. A copy of the page gets a
// script that notes every script error before the page's own runs, and one after it that reads the
// table, a failing case's two transcripts and their marked lines, and ticks "only the submissions that
// fail", writing what the page then shows into the page, one "name=value" line each; Chromium's dump of
// the page gives those lines back.
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>

#include "grade_fixture.h"
#include "tests/support/page_in_chromium.h"

namespace ferrox {
namespace {

using testing::GradeFixture;
using testing::kChromium;
using testing::kClass;
using testing::kSessions;
using testing::pageTestScript;

// Each note becomes one name=value line. visible counts an element as shown when it has layout
// boxes, so rows hidden by the filter drop out. sectionOf follows the href of a row's verdict
// link, which is a selector for the section, and its index picks which session's link to follow.
const std::string kReadThePage = pageTestScript(R"(
  const visible = (e) => e.getClientRects().length > 0;
  const rowText = (row) => [...row.cells].map((c) => c.textContent).join("|");
  const rows = [...document.querySelectorAll("table.grades tbody tr")];
  note("rows", rows.length);
  rows.forEach((row) => note("row." + row.dataset.student, rowText(row)));
  const row = (name) => rows.find((r) => r.dataset.student === name);
  const sectionOf = (name, which) =>
    document.querySelector(row(name).querySelectorAll("td.verdict a")[which || 0].getAttribute("href"));
  const carol = row("carol");
  const link = carol.querySelector("td.verdict a");
  note("carolLink", link.textContent);
  const section = document.querySelector(link.getAttribute("href"));
  note("carolHeading", section.querySelector("h2").textContent);
  note("carolDetail", section.querySelector("p.detail").textContent);
  note("expectedMarked", section.querySelector("pre.expected .first-difference").textContent);
  note("gotMarked", section.querySelector("pre.got .first-difference").textContent);
  const left = section.querySelector("pre.expected").getBoundingClientRect();
  const right = section.querySelector("pre.got").getBoundingClientRect();
  note("sideBySide", left.right <= right.left && Math.abs(left.top - right.top) < 2);
  const marked = section.querySelector("pre.got .first-difference");
  note("markedColour", getComputedStyle(marked).backgroundColor);
  const dave = sectionOf("dave");
  note("daveAssembler", dave.querySelector("pre.assembler").textContent.trim());
  const pat = sectionOf("pat");
  note("patDetail", pat.querySelector("p.detail").textContent);
  note("patExpectedMarked", pat.querySelector("pre.expected .first-difference").textContent);
  note("patGotMarked", pat.querySelector("pre.got .first-difference").textContent);
  const lena = sectionOf("lena");
  note("lenaDetail", lena.querySelector("p.detail").textContent);
  note("lenaWarnings", visible(lena.querySelector("pre.warnings")) + ":" +
                           lena.querySelector("pre.warnings").textContent.trim());
  const olgaLink = row("olga").querySelector("a.warnings");
  note("olgaWarnings", document.querySelector(olgaLink.getAttribute("href"))
                           .querySelector("pre.warnings").textContent.trim());
  note("erinDetail", sectionOf("erin").querySelector("p.detail").textContent);
  note("mikeDetail", sectionOf("mike").querySelector("p.detail").textContent);
  const only = document.getElementById("only-failing");
  only.click();
  note("shownWhenOnlyFailing", rows.filter(visible).map((r) => r.dataset.student).join(","));
  only.click();
  note("shownAgain", rows.filter(visible).length);
)");

// Gives the page-reading script the test's own temporary folder, so Chromium's copies of the page
// stay inside it.
struct ReportPageTest : GradeFixture {
    std::map<std::string, std::string> openInChromium(const std::string& page) {
        return testing::openInChromium(temporary, temporary.read(page), kReadThePage);
    }
};

TEST_F(ReportPageTest, TheClassInChromium) {
    // Fails with an install hint when no Chromium executable can be run, rather than skipping.
    ASSERT_EQ(::access(kChromium, X_OK), 0) << "the page is tested in Chromium: apt-get install chromium";
    // Grades the whole class plus pat, 16 submissions in all. --cells COUNT lets kim fail on a
    // cell. The single-quoted pattern reaches ferrox-grade as ^\(stars by, which drops lines
    // starting "(stars by".
    const auto graded = grade(std::string(kSessions) + " --cells COUNT --ignore '^\\(stars by' --html '" +
                              temporary.file("class.html") + "' " + kClass + " pat.asm");
    // Status 1 is expected because some submissions fail.
    ASSERT_EQ(graded.status, 1) << graded.errors;
    const std::string page = temporary.read("class.html");
    // The page must need nothing fetched: no web addresses, no src attributes and no linked
    // stylesheets.
    for (const char* network : {"http:", "https:", "src=", "<link"})
        EXPECT_EQ(page.find(network), std::string::npos) << "self-contained: " << network;

    std::map<std::string, std::string> shown = openInChromium("class.html");
    // The "errors" note collects script errors raised while the page loaded and ran. It must be
    // empty.
    EXPECT_EQ(shown["errors"], "");
    EXPECT_EQ(shown["rows"], "16");
    // Cells are the name, one verdict per session (three, then none), and the count of sessions
    // passed.
    EXPECT_EQ(shown["row.alice"], "alice|pass|pass|2/2");
    EXPECT_EQ(shown["row.carol"], "carol|wrong output|pass|1/2");
    EXPECT_EQ(shown["row.dave"], "dave|does not assemble|does not assemble|0/2");
    EXPECT_EQ(shown["row.erin"], "erin|runaway|pass|1/2");
    EXPECT_EQ(shown["row.frank"], "frank|waiting for input|waiting for input|0/2");
    EXPECT_EQ(shown["row.grace"], "grace|ferrox failure|ferrox failure|0/2");
    EXPECT_EQ(shown["row.ivan"], "ivan|not graded|not graded|0/2");
    EXPECT_EQ(shown["row.kim"], "kim|wrong cells|pass|1/2");
    EXPECT_EQ(shown["row.lena"], "lena (warnings)|not loaded|not loaded|0/2");
    EXPECT_EQ(shown["row.mike"], "mike|no such start|no such start|0/2");
    EXPECT_EQ(shown["row.nina"], "nina|no such name|no such name|0/2");
    EXPECT_EQ(shown["row.olga"], "olga (warnings)|pass|pass|2/2");
    EXPECT_EQ(shown["carolLink"], "wrong output");
    EXPECT_EQ(shown["carolHeading"], "carol, three: wrong output");
    EXPECT_EQ(shown["carolDetail"], "expected line 5 \"***\", got line 5 \"****\"");
    EXPECT_EQ(shown["expectedMarked"], "5***");
    EXPECT_EQ(shown["gotMarked"], "5****");
    EXPECT_EQ(shown["sideBySide"], "true");
    // The marked line's computed background colour, as Chromium reports it.
    EXPECT_EQ(shown["markedColour"], "rgb(255, 210, 204)");
    EXPECT_EQ(shown["daveAssembler"], "dave.asm:13: error: undefined symbol 'CUONT' (did you mean 'COUNT'?)");
    // pat's own first line left out (--ignore): each side's line marked with its own number.
    EXPECT_EQ(shown["patDetail"], "expected line 5 \"***\", got line 6 \"****\"");
    EXPECT_EQ(shown["patExpectedMarked"], "5***");
    EXPECT_EQ(shown["patGotMarked"], "6****");
    EXPECT_EQ(
        shown["lenaDetail"],
        "\"prog.obj\" not loaded: it has bytes at 0000, in the monitor's memory 0000-0fff (put it at 1000 "
        "or above with ORG).");
    EXPECT_EQ(
        shown["lenaWarnings"],
        "true:lena.asm:4: warning: no ORG: the code starts at $0000, in the monitor's memory; programs for "
        "the board start at USERRAM ($1000)");
    EXPECT_EQ(shown["olgaWarnings"], "olga.asm:25: warning: value 511 ($1ff) truncated to 8 bits: $ff");
    EXPECT_EQ(shown["erinDetail"].substr(0, 30), "stopped at the step limit, at ") << shown["erinDetail"];
    // The place after the fixed 30-character prefix is not fixed, so it is compared with the place
    // ferrox-grade printed in its table for the same run.
    EXPECT_EQ(shown["erinDetail"].substr(30), testing::withoutRunawayPlace(graded.out).second)
        << "the page's place is the table's";
    EXPECT_EQ(shown["mikeDetail"],
              "the session's g START: unknown symbol 'START'; the program's END line gives 1011 (MAIN) (g "
              "{start} in the session starts any program there)");
    // alice, bob, heidi and olga are absent, so they must not count as failing. olga passes even
    // though she has warnings.
    EXPECT_EQ(shown["shownWhenOnlyFailing"], "carol,dave,erin,frank,grace,ivan,judy,kim,lena,mike,nina,pat");
    // A second click removes the filter, so all 16 rows are shown again.
    EXPECT_EQ(shown["shownAgain"], "16");
}

}  // namespace
}  // namespace ferrox
