// The page of a real traced run, opened in headless Chromium. A copy of the page gets a script that
// notes every script error before the page's own script runs, and a script after it that works the
// page as a user does (jump, search, click a row, pick a plot) and writes what the page then shows
// into the page, one "name=value" line each; Chromium's dump of the page gives those lines back.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "log_fixture.h"
#include "tests/support/page_in_chromium.h"
#include "tracetool/log_reader.h"
#include "tracetool/record_cycles.h"

namespace ferrox::trace {
namespace {

using ferrox::testing::kChromium;
using ferrox::testing::pageTestScript;
using testing::LogFixture;

const std::string kWorkThePage = pageTestScript(R"(
  const text = (id) => document.getElementById(id).textContent;
  const rowText = (row) => row ? [...row.cells].map((c) => c.textContent).join("|") : "none";
  const selectedRow = () => document.querySelector("#rows tr.selected");
  const press = (formId) => document.querySelector("#" + formId + " button").click();
  note("summary", text("summary"));
  note("rowsDrawn", document.querySelectorAll("#rows tr").length);
  note("firstRow", rowText(document.querySelector("#rows tr")));

  document.getElementById("jump").value = String(parseInt(text("summary"), 10));
  press("jump-form");
  note("lastRow", rowText(selectedRow()));

  document.getElementById("search").value = "101c";
  press("search-form");
  note("searchResult", text("search-result"));
  note("searchRow", rowText(selectedRow()));

  // A click on the row after the one found selects it and shows its memory.
  const next = selectedRow().nextElementSibling || selectedRow().previousElementSibling;
  next.cells[4].click();
  note("clickedRow", rowText(selectedRow()));
  note("memoryTitle", text("memory-title"));
  note("memoryCells", [...document.querySelectorAll("#memory .cell")].map((c) => c.textContent).join("|"));
  note("memoryHeadings", [...document.querySelectorAll("#memory h3")].map((h) => h.textContent).join("|"));
  note("markedCells", [...document.querySelectorAll("#memory .cell.register")].map((c) => c.textContent).join("|"));

  // Memory cells searched for from the first record on.
  ["mem[103a]=30", "103a=30", "mem[1039]", " MEM[0FFE] = FE ", "mem[1039]=77", "mem[2000]"].forEach((query, k) => {
    document.getElementById("jump").value = "1";
    press("jump-form");
    document.getElementById("search").value = query;
    press("search-form");
    note("cellSearch" + k, text("search-result"));
  });

  const series = document.getElementById("plot-series");
  series.value = "X";
  series.dispatchEvent(new Event("change"));
  note("plotCaption", text("plot-caption"));
  const canvas = document.getElementById("plot");
  const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  let drawn = 0;
  for (let i = 0; i < pixels.length; i += 4) if (pixels[i + 2] > 150 && pixels[i] < 120 && pixels[i + 3] > 0) drawn++;
  note("plotPixels", drawn);
)");

struct BrowserTest : LogFixture {
    int shell(const std::string& command) const {
        const int rc = std::system(("cd '" + folder.string() + "' && " + command).c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }

    // The page opened in Chromium with the script above: the lines it wrote.
    std::map<std::string, std::string> openInChromium(const std::string& page) {
        return ferrox::testing::openInChromium(temporary, readFile(page), kWorkThePage);
    }
};

// A row of the table: the record's fields, then its cycles and the cycles up to and including it.
std::string rowOf(const LogRecord& r, const std::string& source, uint64_t total) {
    char text[160];
    const Registers& g = r.registers;
    std::snprintf(text, sizeof text, "|%04x|%s|%s|%s|%06x|%04x|%02x|%02x|%04x|%04x|%04x|%04x|%02x|",
                  r.address, source.c_str(), r.code.c_str(), r.description.c_str(), g.EA, g.PC, g.A, g.B, g.X,
                  g.Y, g.U, g.S, g.DP);
    std::string row = std::to_string(r.number) + text;
    for (int bit = 7; bit >= 0; --bit) row += char('0' + ((g.CC >> bit) & 1));
    return row + "|" + std::to_string(recordCycles(r).value()) + "|" + std::to_string(total);
}

// The cells of a record as the memory panel shows them, each address once: "1039 08".
std::set<std::string> cellsOf(const LogRecord& r) {
    std::set<std::string> cells;
    for (const Cell& c : r.cells) {
        char text[16];
        std::snprintf(text, sizeof text, "%04x %02x", c.address, c.value);
        cells.insert(text);
    }
    return cells;
}

TEST_F(BrowserTest, PageOfATracedExample) {
    ASSERT_EQ(::access(kChromium, X_OK), 0) << "the page is tested in Chromium: apt-get install chromium";
    for (const char* f : {"kernrom.obj", "sum.obj", "sum.lst", "sum.lim"})
        std::filesystem::copy_file(std::filesystem::path(FERROX_RUN_FOLDER) / f, folder / f);
    writeFile("session.in", "S sum.obj\nL\ng 1000\nQ\n");
    ASSERT_EQ(shell("timeout 20 '" FERROX_BINARY "' < session.in > session.out 2>&1"), 0);
    ASSERT_EQ(shell("'" FERROX_TRACE_BINARY "' view sum.log > view.out 2>&1"), 0) << readFile("view.out");

    // What the page should show, from the log itself.
    LogReader reader;
    std::string error;
    ASSERT_TRUE(openLogFile(reader, path("sum.log"), error)) << error;
    std::vector<LogRecord> records;
    for (LogRecord r; readRecord(reader, r) == ReadResult::Record;) records.push_back(r);
    ASSERT_GT(records.size(), 20u);
    std::size_t found = 1;
    while (found < records.size() && records[found].address != 0x101c) ++found;
    ASSERT_LT(found + 1, records.size());

    // sum.asm by hand: 17 cycles before the loop, 16 rounds of 33, 27 after it.
    constexpr uint64_t kCycles = 17 + 16 * 33 + 27;
    std::map<std::string, std::string> shown = openInChromium("sum.html");
    EXPECT_EQ(shown["errors"], "");
    EXPECT_EQ(shown["summary"],
              std::to_string(records.size()) + " records, " + std::to_string(kCycles) + " cycles");
    EXPECT_GT(std::stoi(shown["rowsDrawn"]), 10);
    EXPECT_EQ(shown["firstRow"],
              rowOf(records.front(), "START   LDX     #TABLE          X walks the table", 3));
    EXPECT_EQ(shown["lastRow"], rowOf(records.back(), "        RTS", kCycles));
    EXPECT_EQ(shown["searchResult"], "record " + std::to_string(found + 1));
    EXPECT_EQ(shown["searchRow"].substr(0, shown["searchRow"].find('|', 8)),
              std::to_string(found + 1) + "|101c|        DECB");
    const LogRecord& clicked = records[found + 1];
    EXPECT_EQ(shown["clickedRow"].substr(0, shown["clickedRow"].find('|')), std::to_string(clicked.number));
    EXPECT_EQ(shown["memoryTitle"], "memory at record " + std::to_string(clicked.number));
    std::set<std::string> panel;
    std::istringstream cells(shown["memoryCells"]);
    for (std::string cell; std::getline(cells, cell, '|');) panel.insert(cell);
    EXPECT_EQ(panel, cellsOf(clicked)) << shown["memoryCells"];
    // The groups in the log's order under their titles, each register's own cell marked.
    const Registers& g = clicked.registers;
    ASSERT_EQ(g.S, 0x0FFE);
    char headings[160], marked[80];
    std::snprintf(headings, sizeof headings,
                  "X=%04x|Y=%04x|U=%04x|stack from S=0ffe|watch list|I/O|lrdbf|lrvbf|lprbf", g.X, g.Y, g.U);
    EXPECT_EQ(shown["memoryHeadings"], headings);
    const auto valueAt = [&](uint16_t address) {
        for (const Cell& c : clicked.cells)
            if (c.address == address) return int(c.value);
        return -1;
    };
    std::snprintf(marked, sizeof marked, "%04x %02x|%04x %02x|%04x %02x|0ffe %02x", g.X, valueAt(g.X), g.Y,
                  valueAt(g.Y), g.U, valueAt(g.U), valueAt(0x0FFE));
    EXPECT_EQ(shown["markedCells"], marked);
    EXPECT_EQ(shown["plotCaption"].substr(0, shown["plotCaption"].find(',')),
              "X over records 1 to " + std::to_string(records.size()) + ": " +
                  std::to_string(records.size()) + " points");
    EXPECT_GT(std::stoi(shown["plotPixels"]), 100) << "the plot has drawn its points";

    // The first record after record 1 that shows the cell (with the value, when one is given).
    const auto firstShowing = [&](uint16_t address, int value) -> std::string {
        for (std::size_t i = 1; i < records.size(); ++i)
            for (const Cell& c : records[i].cells)
                if (c.address == address && (value < 0 || c.value == value))
                    return "record " + std::to_string(records[i].number);
        return "not found";
    };
    struct CellSearch {
        const char* query;
        std::string found;
    };
    const CellSearch kCellSearches[] = {
        {"mem[103a]=30", firstShowing(0x103a, 0x30)},
        {"103a=30", firstShowing(0x103a, 0x30)},
        {"mem[1039]", firstShowing(0x1039, -1)},
        {" MEM[0FFE] = FE ", firstShowing(0x0ffe, 0xfe)},
        {"mem[1039]=77", "not found"},
        {"mem[2000]", "not found"},
    };
    for (std::size_t k = 0; k < std::size(kCellSearches); ++k) {
        SCOPED_TRACE(kCellSearches[k].query);
        EXPECT_NE(kCellSearches[k].found, "record 1");
        EXPECT_EQ(shown["cellSearch" + std::to_string(k)], kCellSearches[k].found);
    }
    EXPECT_NE(firstShowing(0x103a, 0x30), "not found");
    EXPECT_NE(firstShowing(0x0ffe, 0xfe), "not found");
}

}  // namespace
}  // namespace ferrox::trace
