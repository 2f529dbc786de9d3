#include "tracetool/log_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>

#include "core/hex_text.h"
#include "formats/log_layout.h"

namespace ferrox::trace {
namespace {

using namespace loglayout;

constexpr std::size_t kBufferSize = 1 << 20;

enum class LineResult { Line, Partial, None, TooLong, ReadError };

// Moves what is unread to the front of the buffer and appends what the file or text has next.
bool refill(LogReader& r) {
    if (r.begin > 0) {
        std::memmove(r.buffer.data(), r.buffer.data() + r.begin, r.end - r.begin);
        r.end -= r.begin;
        r.begin = 0;
    }
    std::size_t got = 0;
    const std::size_t room = r.buffer.size() - r.end;
    if (r.file) {
        got = std::fread(r.buffer.data() + r.end, 1, room, r.file);
        if (got == 0 && std::ferror(r.file)) return false;
    } else {
        got = std::min(room, r.text.size());
        std::memcpy(r.buffer.data() + r.end, r.text.data(), got);
        r.text.remove_prefix(got);
    }
    if (got == 0) r.atEnd = true;
    r.end += got;
    return true;
}

// The next line without its "\n" (and a "\r" before it); Partial for a last line without a newline.
LineResult nextLine(LogReader& r, std::string_view& line) {
    for (;;) {
        const char* from = r.buffer.data() + r.begin;
        const std::size_t available = r.end - r.begin;
        const char* newline = static_cast<const char*>(std::memchr(from, '\n', available));
        if (newline) {
            std::size_t length = std::size_t(newline - from);
            r.begin += length + 1;
            ++r.lineNumber;
            if (length > 0 && from[length - 1] == '\r') --length;
            if (length > kMaxLineLength) return LineResult::TooLong;
            line = std::string_view(from, length);
            return LineResult::Line;
        }
        if (available > kMaxLineLength + 1) {
            ++r.lineNumber;
            return LineResult::TooLong;
        }
        if (r.atEnd) {
            if (available == 0) return LineResult::None;
            r.begin = r.end;
            ++r.lineNumber;
            line = std::string_view(from, available);
            return LineResult::Partial;
        }
        if (!refill(r)) return LineResult::ReadError;
    }
}

// Reads fixed pieces of a line from left to right; every step fails once one has failed. It is also the
// register line's `line` for registerLine.
struct Cursor {
    std::string_view s;
    bool ok = true;

    Cursor& literal(std::string_view t) {
        if (ok && s.substr(0, t.size()) == t)
            s.remove_prefix(t.size());
        else
            ok = false;
        return *this;
    }
    // Exactly `digits` hexadecimal digits, either case.
    template <typename T>
    Cursor& hex(int digits, T& value) {
        uint32_t v = 0;
        for (int i = 0; ok && i < digits; ++i) {
            const int d = i < int(s.size()) ? ::ferrox::hex::digitValue(s[i]) : -1;
            if (d < 0) ok = false;
            v = v << 4 | uint32_t(d);
        }
        if (ok) {
            s.remove_prefix(std::size_t(digits));
            if (v > T(~T(0))) ok = false;
            value = T(v);
        }
        return *this;
    }
    Cursor& cell(Cell& c) { return literal(kCellOpen).hex(4, c.address).literal(kCellValue).hex(2, c.value); }
    template <typename T>
    void field(std::string_view label, T& value, int digits) {
        literal(label).hex(digits, value);
    }
    // The eight flags, each '0' or '1', packed into CC.
    void flags(std::string_view label, Registers& g) {
        literal(label);
        g.CC = 0;
        for (int i = 0; ok && i < 8; ++i) {
            const char f = s.empty() ? '?' : s.front();
            if (f != '0' && f != '1') {
                ok = false;
                return;
            }
            g.CC = uint8_t(g.CC << 1 | (f - '0'));
            s.remove_prefix(1);
        }
    }
    void skipSpaces() {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    }
    bool done() const { return ok && s.empty(); }
};

ReadResult stop(LogReader& r, ReadResult result) { return r.state = result; }

ReadResult malformed(LogReader& r, const std::string& what) {
    r.error = "line " + std::to_string(r.lineNumber) + ": " + what;
    return stop(r, ReadResult::Malformed);
}

// A whole line inside a record; false (with the reader stopped) when the log ends or breaks off.
bool recordLine(LogReader& r, std::string_view& line) {
    switch (nextLine(r, line)) {
        case LineResult::Line: return true;
        case LineResult::TooLong: malformed(r, "the line is too long for a log"); return false;
        case LineResult::ReadError: malformed(r, "the file cannot be read"); return false;
        default: stop(r, ReadResult::Cut); return false;
    }
}

bool isHeaderStart(std::string_view line) {
    return kHeaderMark.substr(0, line.size()) == line.substr(0, kHeaderMark.size());
}

bool isHexDigit(char c) { return ::ferrox::hex::digitValue(c) >= 0; }

// The board writes the zero-offset indexed forms with the bytes 0x81 0x40 (a Shift_JIS ideographic
// space: ",X\x81\x40/ X / 0,X"); the log keeps them, and a person is shown a plain space.
constexpr std::string_view kBoardsIdeographicSpace = "\x81\x40";

void assignReadable(std::string& description, std::string_view text) {
    description.assign(text);
    for (std::size_t at = description.find(kBoardsIdeographicSpace); at != std::string::npos;
         at = description.find(kBoardsIdeographicSpace, at + 1))
        description.replace(at, kBoardsIdeographicSpace.size(), " ");
}

// The instruction line: the code in as few digits as it needs, the operand in two or four.
bool parseHeader(std::string_view line, LogRecord& rec) {
    Cursor c{line};
    c.literal(kHeaderMark).hex(kAddressDigits, rec.address).literal(kGap);
    if (!c.ok) return false;
    std::size_t codeEnd = 0;
    while (codeEnd < c.s.size() && isHexDigit(c.s[codeEnd])) ++codeEnd;
    if (codeEnd == 0 || codeEnd > kMaxCodeDigits) return false;
    std::size_t end = codeEnd;
    if (end < c.s.size() && c.s[end] == kOperandMark) {
        std::size_t digits = 0;
        while (end + 1 + digits < c.s.size() && isHexDigit(c.s[end + 1 + digits])) ++digits;
        if (digits != 2 && digits != 4) return false;
        end += 1 + digits;
    }
    rec.code.assign(c.s.substr(0, end));
    c.s.remove_prefix(end);
    c.literal(kGap);
    if (!c.ok) return false;
    assignReadable(rec.description, c.s);
    return true;
}

bool parseRegisters(std::string_view line, Registers& g) {
    Cursor c{line};
    registerLine(c, g);
    return c.done();
}

// Cells separated by spaces, up to the end of the line, appended to `cells`.
bool parseCells(std::string_view line, std::vector<Cell>& cells) {
    Cursor c{line};
    for (c.skipSpaces(); c.ok && !c.s.empty(); c.skipSpaces()) {
        Cell cell;
        if (!c.cell(cell).ok) return false;
        if (!c.s.empty() && c.s.front() != ' ') return false;
        cells.push_back(cell);
    }
    return c.ok;
}

// The cells read since `begin` become one group.
void closeGroup(LogRecord& rec, CellGroup::Kind kind, std::string_view title, std::size_t begin,
                char anchor = 0, uint16_t mark = 0) {
    rec.groups.push_back({kind, title, anchor, mark, uint32_t(begin), uint32_t(rec.cells.size())});
}

bool neighbourhoodMatches(const std::vector<Cell>& cells, std::size_t from, uint16_t r) {
    std::size_t i = from;
    for (uint32_t a = neighbourhoodFirst(r); a <= neighbourhoodLast(r); ++a, ++i)
        if (i >= cells.size() || cells[i].address != a) return false;
    return i == cells.size();
}

// `label` is "  X=" or the like: the register's name between the indent and the '='.
bool readNeighbourhood(LogReader& r, LogRecord& rec, std::string_view label, uint16_t value) {
    std::string_view line;
    if (!recordLine(r, line)) return false;
    Cursor c{line};
    uint16_t shown = 0;
    c.literal(label).hex(4, shown).literal(" ");
    const std::size_t from = rec.cells.size();
    const std::string_view name = label.substr(kIndent.size(), label.size() - kIndent.size() - 1);
    if (!c.ok || shown != value || !parseCells(c.s, rec.cells) ||
        !neighbourhoodMatches(rec.cells, from, value)) {
        malformed(r, "expected the " + std::string(name) + " line");
        return false;
    }
    closeGroup(rec, CellGroup::Kind::Neighbourhood, label.substr(kIndent.size()), from, name.front(), value);
    return true;
}

// One line of cells at fixed addresses.
bool readCellLine(LogReader& r, LogRecord& rec, std::span<const uint16_t> addresses) {
    std::string_view line;
    if (!recordLine(r, line)) return false;
    const std::size_t from = rec.cells.size();
    bool ok = parseCells(line, rec.cells) && rec.cells.size() - from == addresses.size();
    for (std::size_t i = 0; ok && i < addresses.size(); ++i) ok = rec.cells[from + i].address == addresses[i];
    return ok;
}

bool readExactLine(LogReader& r, std::string_view text, const char* what) {
    std::string_view line;
    if (!recordLine(r, line)) return false;
    if (line != text) {
        malformed(r, std::string("expected ") + what);
        return false;
    }
    return true;
}

bool readBuffer(LogReader& r, LogRecord& rec, const MonitorBuffer& buffer) {
    if (!readExactLine(r, buffer.heading, "a monitor buffer heading")) return false;
    const std::size_t from = rec.cells.size();
    for (uint16_t a = buffer.start; a < buffer.start + kBufferCellsShown; ++a) {
        if (!readCellLine(r, rec, {&a, 1})) {
            if (r.state == ReadResult::Record) malformed(r, "expected the monitor buffer cells");
            return false;
        }
    }
    closeGroup(rec, CellGroup::Kind::Buffer, buffer.name, from);
    return true;
}

// The terminal line's cells, then the receive pointers.
bool readIO(LogReader& r, LogRecord& rec) {
    const std::size_t from = rec.cells.size();
    for (const std::span<const uint16_t> addresses : kIOLines) {
        if (!readCellLine(r, rec, addresses)) {
            if (r.state == ReadResult::Record)
                malformed(r, "expected the I/O cells " + hex::text(addresses.front(), 4) +
                                 (addresses.size() == 2 ? " and " : " to ") + hex::text(addresses.back(), 4));
            return false;
        }
    }
    closeGroup(rec, CellGroup::Kind::IO, kIOTitle, from);
    return true;
}

// Stack lines from S up to the top of the stack page when the layout shows them; `line` ends as the first
// line after them.
bool readStack(LogReader& r, LogRecord& rec, std::string_view& line) {
    const uint16_t s = rec.registers.S;
    const uint32_t end = uint32_t(kStackTop) + 1;
    const std::size_t from = rec.cells.size();
    uint32_t next = showsStack(s) ? s : end;
    for (;;) {
        if (!recordLine(r, line)) return false;
        if (line.substr(0, kStackOpen.size()) != kStackOpen) break;
        Cell cell;
        Cursor c{line};
        c.literal(kStackOpen).hex(4, cell.address).literal(kCellValue).hex(2, cell.value);
        if (!c.done() || cell.address != next) {
            malformed(r, "expected the stack line for " + hex::text(next, 4));
            return false;
        }
        rec.cells.push_back(cell);
        ++next;
    }
    if (next != end) {
        malformed(r, "the stack lines end before " + hex::text(kStackTop, 4));
        return false;
    }
    if (showsStack(s)) closeGroup(rec, CellGroup::Kind::Stack, kStackTitle, from, 'S', s);
    return true;
}

// The watched cells up to the I/O heading, the same addresses in every record.
bool readWatched(LogReader& r, LogRecord& rec) {
    const std::size_t from = rec.cells.size();
    std::string_view line;
    for (;;) {
        if (!recordLine(r, line)) return false;
        if (line == kIOHeading) break;
        if (!parseCells(line, rec.cells) || rec.cells.size() - from > kMaxWatchedCells) {
            malformed(r, "expected watched cells (at most " + std::to_string(kMaxWatchedCells) + ") or \"" +
                             std::string(kIOHeading) + "\"");
            return false;
        }
    }
    closeGroup(rec, CellGroup::Kind::Watched, kWatchedTitle, from);
    const std::size_t count = rec.cells.size() - from;
    if (r.records == 0) {
        r.watchList.resize(count);
        for (std::size_t i = 0; i < count; ++i) r.watchList[i] = rec.cells[from + i].address;
        return true;
    }
    bool same = count == r.watchList.size();
    for (std::size_t i = 0; same && i < count; ++i) same = rec.cells[from + i].address == r.watchList[i];
    if (!same) malformed(r, "the watched cells differ from those of the first record");
    return same;
}

}  // namespace

LogReader::~LogReader() {
    if (file) std::fclose(file);
}

bool openLogFile(LogReader& reader, const std::string& path, std::string& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + " is not a file";
        return false;
    }
    reader.file = std::fopen(path.c_str(), "rb");
    if (!reader.file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    reader.buffer.resize(kBufferSize);
    return true;
}

void openLogText(LogReader& reader, std::string_view text) {
    reader.text = text;
    // A short text needs no more than itself and room to see that a line is too long.
    reader.buffer.resize(std::min(kBufferSize, std::max(text.size() + 1, 2 * kMaxLineLength)));
}

ReadResult readRecord(LogReader& r, LogRecord& rec) {
    if (r.state != ReadResult::Record) return r.state;
    if (r.buffer.empty()) return malformed(r, "no log is open");
    std::string_view line;
    // Records are separated by blank lines; a log begins with one.
    for (;;) {
        switch (nextLine(r, line)) {
            case LineResult::None: return stop(r, ReadResult::End);
            case LineResult::TooLong: return malformed(r, "the line is too long for a log");
            case LineResult::ReadError: return malformed(r, "the file cannot be read");
            case LineResult::Partial:
                if (line.find_first_not_of(" \r") == std::string_view::npos) return stop(r, ReadResult::End);
                if (isHeaderStart(line)) return stop(r, ReadResult::Cut);
                return malformed(r, "expected a record, a line beginning with \">>>\"");
            case LineResult::Line: break;
        }
        if (!line.empty()) break;
    }
    rec.cells.clear();
    rec.groups.clear();
    if (!parseHeader(line, rec)) return malformed(r, "expected a record, a line beginning with \">>>\"");
    if (!readExactLine(r, kColumnHeader, "the column header")) return r.state;
    if (!recordLine(r, line)) return r.state;
    if (!parseRegisters(line, rec.registers)) return malformed(r, "expected the register line");
    bool ok = true;
    forEachNeighbourhood(rec.registers, [&](std::string_view label, uint16_t value) {
        ok = ok && readNeighbourhood(r, rec, label, value);
    });
    if (!ok || !readStack(r, rec, line)) return r.state;
    if (line != kWatchedHeading) return malformed(r, "expected \"" + std::string(kWatchedHeading) + "\"");
    if (!readWatched(r, rec) || !readIO(r, rec)) return r.state;
    for (const MonitorBuffer& buffer : kMonitorBuffers)
        if (!readBuffer(r, rec, buffer)) return r.state;
    rec.number = ++r.records;
    return ReadResult::Record;
}

std::string malformedMessage(const LogReader& reader, const std::string& name) {
    return name +
           (reader.records == 0 ? " is not an execution log ("
                                : " is broken after record " + std::to_string(reader.records) + " (") +
           reader.error + ")";
}

std::string besideFile(const std::string& path, std::string_view extension) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? path.substr(0, dot) : path) + std::string(extension);
}

std::string mnemonicOf(const LogRecord& record) {
    const std::size_t end = record.description.find(' ');
    return record.description.substr(0, end);
}

std::string instructionLine(const LogRecord& record) {
    std::string line;
    line.reserve(kAddressDigits + 2 * kGap.size() + record.code.size() + record.description.size());
    hex::append(line, record.address, kAddressDigits);
    line.append(kGap).append(record.code).append(kGap).append(record.description);
    return line;
}

std::string groupTitle(const CellGroup& group) {
    return std::string(group.title) + (group.anchor ? hex::text(group.mark, 4) : "");
}

const CellGroup& watchedGroup(const LogRecord& record) {
    static const CellGroup kNone;
    for (const CellGroup& group : record.groups)
        if (group.kind == CellGroup::Kind::Watched) return group;
    return kNone;
}

}  // namespace ferrox::trace
