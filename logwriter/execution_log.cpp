#include "logwriter/execution_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <span>
#include <string_view>

#include "core/descriptions.h"
#include "core/hex_text.h"
#include "formats/log_layout.h"

namespace ferrox {
namespace {

constexpr std::size_t kFlushAt = 1 << 16;

// Appends text to the pending buffer without any formatting library. It is also the register line's
// `line` for loglayout::registerLine.
struct Out {
    std::vector<char>& b;

    Out& operator<<(std::string_view s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Out& operator<<(char c) {
        b.push_back(c);
        return *this;
    }
    Out& hex(uint32_t v, int digits) {
        ::ferrox::hex::append(b, v, digits);
        return *this;
    }
    Out& flag(uint8_t f) { return *this << char('0' + f); }
    // One memory cell: "mem[aaaa]=hh", followed by `end`.
    Out& cell(const Cpu& cpu, uint16_t a, char end) {
        *this << loglayout::kCellOpen;
        hex(a, 4) << loglayout::kCellValue;
        return hex(read8(cpu, a), 2) << end;
    }
    void field(std::string_view label, uint32_t v, int digits) { *this << label, hex(v, digits); }
    void flags(std::string_view label, const Cpu& cpu) {
        *this << label;
        flag(cpu.E).flag(cpu.F).flag(cpu.H).flag(cpu.I).flag(cpu.N).flag(cpu.Z).flag(cpu.V).flag(cpu.C);
    }
};

void flushPending(ExecutionLog& log) {
    if (log.file && !log.pending.empty() &&
        std::fwrite(log.pending.data(), 1, log.pending.size(), log.file) != log.pending.size())
        log.failed = true;
    log.written += log.pending.size();
    log.pending.clear();
}

// A register with its neighbourhood. The line ends as the board's always has: right after the cell
// above r when the one above that is past ffff, after r's own space when r is ffff.
void neighbourhood(Out& out, const Cpu& cpu, std::string_view label, uint16_t r) {
    using namespace loglayout;
    static_assert(kReach == 2, "the blanks and line ends below are written out for two cells");
    out << label;
    out.hex(r, 4) << ' ';
    if (r == 0x0000) {
        out << kBlankCells;
    } else if (r == 0x0001) {
        out << kBlankCells.substr(0, kCellWidth);
        out.cell(cpu, 0x0000, ' ');
    } else {
        out.cell(cpu, uint16_t(r - 2), ' ').cell(cpu, uint16_t(r - 1), ' ');
    }
    out.cell(cpu, r, ' ');
    if (r == 0xFFFF) {
        out << '\n';
    } else if (r == 0xFFFE) {
        out.cell(cpu, 0xFFFF, '\n');
    } else {
        out.cell(cpu, uint16_t(r + 1), ' ').cell(cpu, uint16_t(r + 2), '\n');
    }
}

// A line of cells at fixed addresses, separated by spaces.
void cellLine(Out& out, const Cpu& cpu, std::span<const uint16_t> addresses) {
    out << loglayout::kIndent;
    for (std::size_t i = 0; i < addresses.size(); ++i)
        out.cell(cpu, addresses[i], i + 1 == addresses.size() ? '\n' : ' ');
}

void monitorBuffer(Out& out, const Cpu& cpu, const loglayout::MonitorBuffer& buffer) {
    out << buffer.heading << '\n';
    for (uint16_t a = buffer.start; a < buffer.start + loglayout::kBufferCellsShown; ++a) {
        out << loglayout::kIndent;
        out.cell(cpu, a, '\n');
    }
}

}  // namespace

bool openLog(ExecutionLog& log, const std::string& name, uint64_t limit) {
    closeLog(log);
    if (name.find('\0') != std::string::npos) return false;  // it would name some other file
    // Opened without blocking, so that a pipe with no reader fails at once; writes block as usual.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    log.file = ::fdopen(fd, "w");
    if (!log.file) {
        ::close(fd);
        return false;
    }
    log.name = name;
    log.failed = false;
    log.limit = limit;
    log.written = 0;
    log.pending.reserve(kFlushAt + 4096);
    return true;
}

bool closeLog(ExecutionLog& log) {
    if (!log.file) return !log.failed;
    flushPending(log);
    if (std::fclose(log.file) != 0) log.failed = true;
    log.file = nullptr;
    return !log.failed;
}

void writeLogHeader(ExecutionLog& log, uint16_t stepAddress) {
    log.recordStart = log.pending.size();
    Out out{log.pending};
    out << loglayout::kRecordStart;
    out.hex(stepAddress, loglayout::kAddressDigits) << loglayout::kGap;
}

void writeLogInstruction(ExecutionLog& log, uint32_t code, int operandLength, uint16_t operand) {
    Out out{log.pending};
    hex::appendShortest(log.pending, code);
    if (operandLength == 1)
        out << loglayout::kOperandMark, out.hex(operand, 2) << loglayout::kGap;
    else if (operandLength == 2)
        out << loglayout::kOperandMark, out.hex(operand, 4) << loglayout::kGap;
    else
        out << loglayout::kGap;
}

bool writeLogSnapshot(ExecutionLog& log, const Cpu& cpu, const std::vector<uint16_t>& watchList) {
    using namespace loglayout;
    Out out{log.pending};
    out << descriptionText(cpu.description) << '\n';
    out << kColumnHeader << '\n';
    registerLine(out, cpu);
    out << '\n';

    forEachNeighbourhood(cpu, [&](std::string_view label, uint16_t r) { neighbourhood(out, cpu, label, r); });

    if (showsStack(cpu.S)) {
        for (uint32_t a = cpu.S; a <= kStackTop; ++a) {
            out << kStackOpen;
            out.hex(a, 4) << kCellValue;
            out.hex(read8(cpu, uint16_t(a)), 2) << '\n';
        }
    }

    out << kWatchedHeading << '\n';
    for (std::size_t i = 0; i < watchList.size(); ++i) {
        out << kIndent;
        out.cell(cpu, watchList[i], (i + 1) % kWatchedPerLine == 0 ? '\n' : ' ');
    }
    if (watchList.size() % kWatchedPerLine != 0) out << '\n';

    out << kIOHeading << '\n';
    for (const std::span<const uint16_t> addresses : kIOLines) cellLine(out, cpu, addresses);

    for (const MonitorBuffer& buffer : kMonitorBuffers) monitorBuffer(out, cpu, buffer);
    out << '\n';

    if (log.limit != 0 && log.written + log.pending.size() > log.limit) {
        log.pending.resize(log.recordStart);
        closeLog(log);
        return false;
    }
    if (log.pending.size() >= kFlushAt) flushPending(log);
    return true;
}

}  // namespace ferrox
