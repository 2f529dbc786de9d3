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

const std::string kReadThePage = pageTestScript(R"(
  const visible = (e) => e.getClientRects().length > 0;
  const rowText = (row) => [...row.cells].map((c) => c.textContent).join("|");
  const rows = [...document.querySelectorAll("table.grades tbody tr")];
  note("rows", rows.length);
  rows.forEach((row) => note("row." + row.cells[0].textContent, rowText(row)));
  const carol = rows.find((row) => row.cells[0].textContent === "carol");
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
  const dave = document.querySelector(rows.find((r) => r.cells[0].textContent === "dave")
                                        .querySelector("a").getAttribute("href"));
  note("daveAssembler", dave.querySelector("pre.assembler").textContent.trim());
  const only = document.getElementById("only-failing");
  only.click();
  note("shownWhenOnlyFailing", rows.filter(visible).map((r) => r.cells[0].textContent).join(","));
  only.click();
  note("shownAgain", rows.filter(visible).length);
)");

struct ReportPageTest : GradeFixture {
    std::map<std::string, std::string> openInChromium(const std::string& page) {
        return testing::openInChromium(temporary, temporary.read(page), kReadThePage);
    }
};

TEST_F(ReportPageTest, TheClassInChromium) {
    ASSERT_EQ(::access(kChromium, X_OK), 0) << "the page is tested in Chromium: apt-get install chromium";
    const auto graded = grade(std::string(kSessions) + " --cells COUNT --html '" +
                              temporary.file("class.html") + "' " + kClass);
    ASSERT_EQ(graded.status, 1) << graded.errors;
    const std::string page = temporary.read("class.html");
    for (const char* network : {"http:", "https:", "src=", "<link"})
        EXPECT_EQ(page.find(network), std::string::npos) << "self-contained: " << network;

    std::map<std::string, std::string> shown = openInChromium("class.html");
    EXPECT_EQ(shown["errors"], "");
    EXPECT_EQ(shown["rows"], "11");
    EXPECT_EQ(shown["row.alice"], "alice|pass|pass|2/2");
    EXPECT_EQ(shown["row.carol"], "carol|wrong output|pass|1/2");
    EXPECT_EQ(shown["row.dave"], "dave|does not assemble|does not assemble|0/2");
    EXPECT_EQ(shown["row.erin"], "erin|runaway|pass|1/2");
    EXPECT_EQ(shown["row.frank"], "frank|waiting for input|waiting for input|0/2");
    EXPECT_EQ(shown["row.grace"], "grace|ferrox failure|ferrox failure|0/2");
    EXPECT_EQ(shown["row.ivan"], "ivan|not graded|not graded|0/2");
    EXPECT_EQ(shown["row.kim"], "kim|wrong output|pass|1/2");
    EXPECT_EQ(shown["carolLink"], "wrong output");
    EXPECT_EQ(shown["carolHeading"], "carol, three: wrong output");
    EXPECT_EQ(shown["carolDetail"], "line 5: expected \"***\", got \"****\"");
    EXPECT_EQ(shown["expectedMarked"], "5***");
    EXPECT_EQ(shown["gotMarked"], "5****");
    EXPECT_EQ(shown["sideBySide"], "true");
    EXPECT_EQ(shown["markedColour"], "rgb(255, 210, 204)");
    EXPECT_EQ(shown["daveAssembler"], "dave.asm:13: error: undefined symbol 'CUONT' (did you mean 'COUNT'?)");
    EXPECT_EQ(shown["shownWhenOnlyFailing"], "carol,dave,erin,frank,grace,ivan,judy,kim");
    EXPECT_EQ(shown["shownAgain"], "11");
}

}  // namespace
}  // namespace ferrox
