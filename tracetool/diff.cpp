#include "tracetool/diff.h"

#include <algorithm>
#include <set>

#include "core/hex_text.h"
#include "formats/log_layout.h"

namespace ferrox::trace {
namespace {

// A cell as diff compares it: by address, and whether it is the monitor's own.
struct ShownCell {
    uint16_t address = 0;
    uint8_t value = 0;
    bool monitors = false;
};

// The record's cells by address, each address once with the value it is first shown with, in address
// order. A cell is the monitor's own when the record shows it only under "== I/O" or in the monitor's
// buffers: shown around a register, on the stack or watched, it is the program's too.
std::vector<ShownCell> cellsByAddress(const LogRecord& r) {
    std::vector<ShownCell> cells(r.cells.size());
    for (std::size_t i = 0; i < r.cells.size(); ++i) cells[i] = {r.cells[i].address, r.cells[i].value, false};
    for (const CellGroup& g : r.groups)
        if (g.kind == CellGroup::Kind::IO || g.kind == CellGroup::Kind::Buffer)
            for (uint32_t i = g.begin; i < g.end && i < cells.size(); ++i) cells[i].monitors = true;
    std::stable_sort(cells.begin(), cells.end(),
                     [](ShownCell x, ShownCell y) { return x.address < y.address; });
    std::size_t kept = 0;
    for (const ShownCell& c : cells) {
        if (kept > 0 && cells[kept - 1].address == c.address)
            cells[kept - 1].monitors = cells[kept - 1].monitors && c.monitors;
        else
            cells[kept++] = c;
    }
    cells.resize(kept);
    return cells;
}

void compareCells(const LogRecord& a, const LogRecord& b, bool noMonitorCells,
                  std::vector<FieldDifference>& out) {
    std::vector<ShownCell> ca = cellsByAddress(a), cb = cellsByAddress(b);
    if (noMonitorCells)
        for (std::vector<ShownCell>* cells : {&ca, &cb})
            std::erase_if(*cells, [](const ShownCell& c) { return c.monitors; });
    const auto name = [](uint16_t address) { return "mem[" + hex::text(address, 4) + "]"; };
    std::size_t i = 0, j = 0;
    while (i < ca.size() || j < cb.size()) {
        const bool takeA = j == cb.size() || (i < ca.size() && ca[i].address < cb[j].address);
        const bool takeB = i == ca.size() || (j < cb.size() && cb[j].address < ca[i].address);
        if (takeA) {
            out.push_back({name(ca[i].address), hex::text(ca[i].value, 2), "(not shown)", ca[i].monitors});
            ++i;
        } else if (takeB) {
            out.push_back({name(cb[j].address), "(not shown)", hex::text(cb[j].value, 2), cb[j].monitors});
            ++j;
        } else {
            if (ca[i].value != cb[j].value)
                out.push_back({name(ca[i].address), hex::text(ca[i].value, 2), hex::text(cb[j].value, 2),
                               ca[i].monitors && cb[j].monitors});
            ++i, ++j;
        }
    }
}

std::string recordCount(uint64_t n) { return std::to_string(n) + (n == 1 ? " record" : " records"); }

// The register line of the log, for `registerLine`.
struct RegisterText {
    std::string text;
    void field(std::string_view label, uint32_t value, int digits) {
        text += label;
        hex::append(text, value, digits);
    }
    void flags(std::string_view label, const Registers& g) {
        text += label;
        for (int bit = 7; bit >= 0; --bit) text += char('0' + ((g.CC >> bit) & 1));
    }
};

void printContext(const LogRecord& before, std::ostream& out) {
    RegisterText line;
    loglayout::registerLine(line, before.registers);
    out << "before it, record " << before.number << ": " << instructionLine(before) << '\n'
        << line.text << '\n';
}

// The source line of each log's record, once when they are the same.
void printSource(const std::string& inA, const std::string& inB, std::ostream& out) {
    if (inA == inB) {
        if (!inA.empty()) out << "source: " << inA << '\n';
        return;
    }
    if (!inA.empty()) out << "source in A: " << inA << '\n';
    if (!inB.empty()) out << "source in B: " << inB << '\n';
}

void printFirstDifference(const LogRecord& a, const LogRecord& b, const LogRecord* before,
                          const std::vector<FieldDifference>& fields, const ListingSource& sourceA,
                          const ListingSource& sourceB, std::ostream& out) {
    out << "first difference at record " << a.number << ": address " << hex::text(a.address, 4) << " in A, "
        << hex::text(b.address, 4) << " in B\n";
    printSource(sourceLine(sourceA, a.address), sourceLine(sourceB, b.address), out);
    if (before) printContext(*before, out);
    for (const FieldDifference& f : fields) out << f.name << ": " << f.inA << " -> " << f.inB << '\n';
}

void printDifferenceLine(const LogRecord& a, const LogRecord& b, const std::vector<FieldDifference>& fields,
                         std::ostream& out) {
    out << "record " << a.number << " (" << hex::text(a.address, 4);
    if (a.address != b.address) out << " in A, " << hex::text(b.address, 4) << " in B";
    out << "):";
    for (std::size_t i = 0; i < fields.size(); ++i) out << (i ? ", " : " ") << fields[i].name;
    out << '\n';
}

// The monitor's own cells among those that differed, and how to leave them out.
void printMonitorCellsNote(const std::set<std::string>& names, std::ostream& out) {
    if (names.empty()) return;
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    out << list << (names.size() == 1 ? " is the monitor's own cell" : " are the monitor's own cells")
        << " (its I/O cells and buffers); --no-monitor-cells leaves them out\n";
}

}  // namespace

std::vector<FieldDifference> compareRecords(const LogRecord& a, const LogRecord& b,
                                            const DiffOptions& options) {
    std::vector<FieldDifference> out;
    auto field = [&](const char* name, uint32_t x, uint32_t y, int digits) {
        if (x != y) out.push_back({name, hex::text(x, digits), hex::text(y, digits)});
    };
    field("address", a.address, b.address, 4);
    if (a.code != b.code) out.push_back({"code", a.code, b.code});
    if (a.description != b.description) out.push_back({"description", a.description, b.description});
    const Registers &ga = a.registers, &gb = b.registers;
    field("EA", ga.EA, gb.EA, 6);
    field("PC", ga.PC, gb.PC, 4);
    field("A", ga.A, gb.A, 2);
    field("B", ga.B, gb.B, 2);
    field("X", ga.X, gb.X, 4);
    field("Y", ga.Y, gb.Y, 4);
    field("U", ga.U, gb.U, 4);
    field("S", ga.S, gb.S, 4);
    field("DP", ga.DP, gb.DP, 2);
    for (int i = 0; i < 8; ++i) {
        const char name[2] = {kFlagNames[i], 0};
        const int bit = 7 - i;
        if (((ga.CC ^ gb.CC) >> bit) & 1)
            out.push_back({name, std::to_string((ga.CC >> bit) & 1), std::to_string((gb.CC >> bit) & 1)});
    }
    if (!options.registersOnly) compareCells(a, b, options.noMonitorCells, out);
    return out;
}

DiffResult diffLogs(LogReader& a, LogReader& b, const DiffOptions& options, std::string_view heading,
                    std::ostream& out, const ListingSource& sourceA, const ListingSource& sourceB) {
    LogRecord ra, rb, before;
    bool haveBefore = false;
    uint64_t differing = 0;
    std::set<std::string> monitorCells;  // those among the differences shown
    for (;;) {
        const ReadResult resultA = readRecord(a, ra);
        const ReadResult resultB = readRecord(b, rb);
        if (resultA == ReadResult::Malformed || resultB == ReadResult::Malformed) return DiffResult::Error;
        if (!heading.empty()) {
            out << heading;
            heading = {};
        }
        const bool endA = resultA != ReadResult::Record, endB = resultB != ReadResult::Record;
        if (endA || endB) {
            if (endA != endB) {
                out << (endA ? "A" : "B") << " ends after record " << (endA ? a.records : b.records) << '\n';
                ++differing;
            }
            break;
        }
        const std::vector<FieldDifference> fields = compareRecords(ra, rb, options);
        if (!fields.empty()) {
            ++differing;
            for (const FieldDifference& f : fields)
                if (f.monitorCell) monitorCells.insert(f.name);
            if (!options.all) {
                printFirstDifference(ra, rb, haveBefore ? &before : nullptr, fields, sourceA, sourceB, out);
                printMonitorCellsNote(monitorCells, out);
                return DiffResult::Different;
            }
            printDifferenceLine(ra, rb, fields, out);
        }
        std::swap(before, ra);
        haveBefore = true;
    }
    for (const LogReader* r : {&a, &b})
        if (r->state == ReadResult::Cut)
            out << (r == &a ? "A" : "B") << " was cut in the middle of record " << r->records + 1 << "; its "
                << recordCount(r->records) << " are compared\n";
    if (differing == 0) {
        out << "the logs are the same: " << recordCount(a.records) << '\n';
        return DiffResult::Same;
    }
    if (options.all) out << differing << (differing == 1 ? " record differs" : " records differ") << '\n';
    printMonitorCellsNote(monitorCells, out);
    return DiffResult::Different;
}

}  // namespace ferrox::trace
