#include "logwriter/execution_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

#include "core/descriptions.h"

namespace ferrox {
namespace {

constexpr std::size_t kFlushAt = 1 << 16;

// Appends lowercase hexadecimal text to the pending buffer without any formatting library.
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
        static constexpr char kDigits[] = "0123456789abcdef";
        char text[8];
        for (int i = digits - 1; i >= 0; --i, v >>= 4) text[i] = kDigits[v & 0xF];
        b.insert(b.end(), text, text + digits);
        return *this;
    }
    // As "%x": no leading zeros, "0" for zero.
    Out& hexNoPad(uint32_t v) {
        int digits = 1;
        while (digits < 8 && (v >> (4 * digits)) != 0) ++digits;
        return hex(v, digits);
    }
    Out& flag(uint8_t f) { return *this << char('0' + f); }
    // One memory cell: "mem[aaaa]=hh", followed by `end`.
    Out& cell(const Cpu& cpu, uint16_t a, char end) {
        *this << "mem[";
        hex(a, 4) << "]=";
        return hex(read8(cpu, a), 2) << end;
    }
};

void flushPending(ExecutionLog& log) {
    if (log.file && !log.pending.empty() &&
        std::fwrite(log.pending.data(), 1, log.pending.size(), log.file) != log.pending.size())
        log.failed = true;
    log.written += log.pending.size();
    log.pending.clear();
}

// X, Y or U with the two cells on each side; cells below 0x0000 are blank, above 0xFFFF left out.
void neighbourhood(Out& out, const Cpu& cpu, char name, uint16_t r) {
    out << "  " << name << '=';
    out.hex(r, 4) << ' ';
    if (r == 0x0000) {
        out << std::string_view("                          ");  // two blank cells
    } else if (r == 0x0001) {
        out << std::string_view("             ");  // one blank cell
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

void monitorBuffer(Out& out, const Cpu& cpu, std::string_view heading, uint16_t start) {
    out << heading;
    for (uint16_t a = start; a < start + 10; ++a) {
        out << "  ";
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
    out << "\n>>>";
    out.hex(stepAddress, 4) << "  ";
}

void writeLogInstruction(ExecutionLog& log, uint32_t code, int operandLength, uint16_t operand) {
    Out out{log.pending};
    out.hexNoPad(code);
    if (operandLength == 1)
        out << '|', out.hex(operand, 2) << "  ";
    else if (operandLength == 2)
        out << '|', out.hex(operand, 4) << "  ";
    else
        out << "  ";
}

bool writeLogSnapshot(ExecutionLog& log, const Cpu& cpu, const std::vector<uint16_t>& watchList) {
    Out out{log.pending};
    out << descriptionText(cpu.description) << '\n';
    out << "-->Exec Result                                                     EFHINZVC\n";
    out << "  EA=";
    out.hex(cpu.EA, 6) << " PC=";
    out.hex(cpu.PC, 4) << " A=";
    out.hex(cpu.A, 2) << " B=";
    out.hex(cpu.B, 2) << " X=";
    out.hex(cpu.X, 4) << " Y=";
    out.hex(cpu.Y, 4) << " U=";
    out.hex(cpu.U, 4) << " S=";
    out.hex(cpu.S, 4) << " DP=";
    out.hex(cpu.DP, 2) << " CC=";
    out.flag(cpu.E).flag(cpu.F).flag(cpu.H).flag(cpu.I).flag(cpu.N).flag(cpu.Z).flag(cpu.V).flag(cpu.C)
        << '\n';

    neighbourhood(out, cpu, 'X', cpu.X);
    neighbourhood(out, cpu, 'Y', cpu.Y);
    neighbourhood(out, cpu, 'U', cpu.U);

    // The hardware stack, from S up to the top of the monitor's stack page.
    if (cpu.S != 0x0000 && cpu.S <= 0x0FFF) {
        for (uint32_t a = cpu.S; a <= 0x0FFF; ++a) {
            out << "  stack[";
            out.hex(a, 4) << "]=";
            out.hex(read8(cpu, uint16_t(a)), 2) << '\n';
        }
    }

    out << "  == indicated\n";
    // Four watched cells to a line, each behind two spaces.
    for (std::size_t i = 0; i < watchList.size(); ++i) {
        out << "  ";
        out.cell(cpu, watchList[i], (i + 1) % 4 == 0 ? '\n' : ' ');
    }
    if (watchList.size() % 4 != 0) out << '\n';

    out << "  == I/O\n  ";
    out.cell(cpu, 0x8000, ' ').cell(cpu, 0x8001, '\n');
    out << "  ";
    out.cell(cpu, 0x0012, ' ').cell(cpu, 0x0013, ' ').cell(cpu, 0x0014, ' ').cell(cpu, 0x0015, '\n');

    monitorBuffer(out, cpu, "  -- lrdbf ---\n", 0x0100);
    monitorBuffer(out, cpu, "  -- lrvbf ---\n", 0x0300);
    monitorBuffer(out, cpu, "  -- lprbf ---\n", 0x0F00);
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
