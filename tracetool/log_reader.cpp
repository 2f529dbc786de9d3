#include "tracetool/log_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ferrox::trace {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;
constexpr std::string_view kColumnHeader =
    "-->Exec Result                                                     EFHINZVC";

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

// Reads fixed pieces of a line from left to right; every step fails once one has failed.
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
            const int d = i < int(s.size()) ? digitValue(s[i]) : -1;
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
    Cursor& cell(Cell& c) { return literal("mem[").hex(4, c.address).literal("]=").hex(2, c.value); }
    void skipSpaces() {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    }
    bool done() const { return ok && s.empty(); }

    static int digitValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
};

std::string hex4(uint16_t v) {
    char text[5];
    std::snprintf(text, sizeof text, "%04x", v);
    return text;
}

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
    return std::string_view(">>>").substr(0, line.size()) == line.substr(0, 3);
}

// ">>>aaaa  code|operand  description": the code as "%x", the operand as two or four digits.
bool parseHeader(std::string_view line, LogRecord& rec) {
    Cursor c{line};
    c.literal(">>>").hex(4, rec.address).literal("  ");
    if (!c.ok) return false;
    std::size_t codeEnd = 0;
    while (codeEnd < c.s.size() && Cursor::digitValue(c.s[codeEnd]) >= 0) ++codeEnd;
    if (codeEnd == 0 || codeEnd > 8) return false;
    std::size_t end = codeEnd;
    if (end < c.s.size() && c.s[end] == '|') {
        std::size_t digits = 0;
        while (end + 1 + digits < c.s.size() && Cursor::digitValue(c.s[end + 1 + digits]) >= 0) ++digits;
        if (digits != 2 && digits != 4) return false;
        end += 1 + digits;
    }
    rec.code.assign(c.s.substr(0, end));
    c.s.remove_prefix(end);
    c.literal("  ");
    if (!c.ok) return false;
    rec.description.assign(c.s);
    return true;
}

bool parseRegisters(std::string_view line, Registers& g) {
    Cursor c{line};
    c.literal("  EA=").hex(6, g.EA).literal(" PC=").hex(4, g.PC).literal(" A=").hex(2, g.A);
    c.literal(" B=").hex(2, g.B).literal(" X=").hex(4, g.X).literal(" Y=").hex(4, g.Y);
    c.literal(" U=").hex(4, g.U).literal(" S=").hex(4, g.S).literal(" DP=").hex(2, g.DP).literal(" CC=");
    g.CC = 0;
    for (int i = 0; c.ok && i < 8; ++i) {
        const char f = c.s.empty() ? '?' : c.s.front();
        if (f != '0' && f != '1') return false;
        g.CC = uint8_t(g.CC << 1 | (f - '0'));
        c.s.remove_prefix(1);
    }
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

// The cells the writer shows around a register: r-2 .. r+2, none below 0x0000 or above 0xFFFF.
bool neighbourhoodMatches(const std::vector<Cell>& cells, std::size_t from, uint16_t r) {
    std::size_t i = from;
    for (int a = int(r) - 2; a <= int(r) + 2; ++a) {
        if (a < 0 || a > 0xFFFF) continue;
        if (i >= cells.size() || cells[i].address != a) return false;
        ++i;
    }
    return i == cells.size();
}

bool readNeighbourhood(LogReader& r, LogRecord& rec, char name, uint16_t value) {
    std::string_view line;
    if (!recordLine(r, line)) return false;
    const std::string prefix = {' ', ' ', name, '='};
    Cursor c{line};
    uint16_t shown = 0;
    c.literal(prefix).hex(4, shown).literal(" ");
    const std::size_t from = rec.cells.size();
    if (!c.ok || shown != value || !parseCells(c.s, rec.cells) ||
        !neighbourhoodMatches(rec.cells, from, value)) {
        malformed(r, std::string("expected the ") + name + " line");
        return false;
    }
    return true;
}

// Lines of cells at fixed addresses: `count` lines of `perLine` cells from `first` on.
bool readFixedCells(LogReader& r, LogRecord& rec, std::initializer_list<uint16_t> addresses,
                    const char* what) {
    std::string_view line;
    if (!recordLine(r, line)) return false;
    const std::size_t from = rec.cells.size();
    bool ok = parseCells(line, rec.cells) && rec.cells.size() - from == addresses.size();
    for (std::size_t i = 0; ok && i < addresses.size(); ++i)
        ok = rec.cells[from + i].address == addresses.begin()[i];
    if (!ok) malformed(r, std::string("expected the ") + what);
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

bool readBuffer(LogReader& r, LogRecord& rec, std::string_view heading, uint16_t start) {
    if (!readExactLine(r, heading, "a monitor buffer heading")) return false;
    for (uint16_t a = start; a < start + 10; ++a)
        if (!readFixedCells(r, rec, {a}, "monitor buffer cells")) return false;
    return true;
}

// Stack lines from S up to 0x0FFF when 0 < S <= 0x0FFF; `line` ends as the first line after them.
bool readStack(LogReader& r, LogRecord& rec, std::string_view& line) {
    const uint16_t s = rec.registers.S;
    uint32_t next = (s != 0 && s <= 0x0FFF) ? s : 0x1000;
    for (;;) {
        if (!recordLine(r, line)) return false;
        if (line.substr(0, 8) != "  stack[") break;
        Cell cell;
        Cursor c{line};
        c.literal("  stack[").hex(4, cell.address).literal("]=").hex(2, cell.value);
        if (!c.done() || cell.address != next) {
            malformed(r, "expected the stack line for " + hex4(uint16_t(next)));
            return false;
        }
        rec.cells.push_back(cell);
        ++next;
    }
    if (next != 0x1000) {
        malformed(r, "the stack lines end before 0fff");
        return false;
    }
    return true;
}

// The watched cells up to the "  == I/O" line, the same addresses in every record.
bool readWatched(LogReader& r, LogRecord& rec) {
    rec.watchBegin = rec.cells.size();
    std::string_view line;
    for (;;) {
        if (!recordLine(r, line)) return false;
        if (line == "  == I/O") break;
        if (!parseCells(line, rec.cells) || rec.cells.size() - rec.watchBegin > kMaxWatchedCells) {
            malformed(r, "expected watched cells (at most 65536) or \"  == I/O\"");
            return false;
        }
    }
    rec.watchEnd = rec.cells.size();
    const std::size_t count = rec.watchEnd - rec.watchBegin;
    if (r.records == 0) {
        r.watchList.resize(count);
        for (std::size_t i = 0; i < count; ++i) r.watchList[i] = rec.cells[rec.watchBegin + i].address;
        return true;
    }
    bool same = count == r.watchList.size();
    for (std::size_t i = 0; same && i < count; ++i)
        same = rec.cells[rec.watchBegin + i].address == r.watchList[i];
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
    if (!parseHeader(line, rec)) return malformed(r, "expected a record, a line beginning with \">>>\"");
    if (!readExactLine(r, kColumnHeader, "the column header")) return r.state;
    if (!recordLine(r, line)) return r.state;
    if (!parseRegisters(line, rec.registers)) return malformed(r, "expected the register line");
    const Registers& g = rec.registers;
    if (!readNeighbourhood(r, rec, 'X', g.X) || !readNeighbourhood(r, rec, 'Y', g.Y) ||
        !readNeighbourhood(r, rec, 'U', g.U) || !readStack(r, rec, line))
        return r.state;
    if (line != "  == indicated") return malformed(r, "expected \"  == indicated\"");
    if (!readWatched(r, rec) || !readFixedCells(r, rec, {0x8000, 0x8001}, "I/O cells 8000 and 8001") ||
        !readFixedCells(r, rec, {0x0012, 0x0013, 0x0014, 0x0015}, "I/O cells 0012 to 0015") ||
        !readBuffer(r, rec, "  -- lrdbf ---", 0x0100) || !readBuffer(r, rec, "  -- lrvbf ---", 0x0300) ||
        !readBuffer(r, rec, "  -- lprbf ---", 0x0F00))
        return r.state;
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
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string line(4, '0');
    for (int i = 0; i < 4; ++i) line[std::size_t(i)] = kDigits[(record.address >> (12 - 4 * i)) & 0xF];
    return line + "  " + record.code + "  " + record.description;
}

}  // namespace ferrox::trace
