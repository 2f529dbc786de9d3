#include "grade/cell_list.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace ferrox::grade {
namespace {

constexpr int kDumpBytes = 256;  // what one d shows: 16 lines of 16

std::optional<int> hexadecimal(const std::string& text) {
    if (text.empty() || text.size() > 4) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value =
            value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    return value;
}

bool isName(const std::string& text) {
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '+' && c != '.') return false;
    return true;
}

std::string hex4(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value & 0xFFFF);
    return text;
}

// The bytes of the dump lines from `from` on ("1000: 8e 10 0f ...  ascii"), in order, up to `count`.
std::vector<std::string> dumpedBytes(std::istringstream& lines, int count) {
    std::vector<std::string> bytes;
    for (std::string line; static_cast<int>(bytes.size()) < count && std::getline(lines, line);) {
        if (line.size() < 7 || line[4] != ':' || !hexadecimal(line.substr(0, 4))) break;
        std::istringstream fields(line.substr(5, 48));
        for (std::string byte; static_cast<int>(bytes.size()) < count && fields >> byte;)
            if (byte.size() == 2 && hexadecimal(byte)) bytes.push_back(byte);
    }
    return bytes;
}

}  // namespace

std::optional<std::vector<CellRange>> parseCellList(const std::string& text, std::string& error) {
    std::vector<CellRange> cells;
    std::istringstream items(text);
    for (std::string item; std::getline(items, item, ',');) {
        CellRange range;
        const std::size_t dash = item.find('-');
        range.start = item.substr(0, dash);
        const std::optional<int> first = hexadecimal(range.start);
        range.hexadecimal = first.has_value();
        if (!first && !isName(range.start)) {
            error = "--cells: '" + item + "' is neither an address (hexadecimal) nor a name";
            return std::nullopt;
        }
        if (dash != std::string::npos) {
            const std::optional<int> last = hexadecimal(item.substr(dash + 1));
            if (!first || !last || *last < *first || *last - *first >= kDumpBytes) {
                error =
                    "--cells: '" + item + "' is not a range of 1 to 256 cells (from-to, both hexadecimal)";
                return std::nullopt;
            }
            range.count = *last - *first + 1;
        }
        cells.push_back(range);
    }
    if (cells.empty()) {
        error = "--cells: no cells given";
        return std::nullopt;
    }
    return cells;
}

std::string cellDumpCommands(const std::vector<CellRange>& cells) {
    std::string commands;
    for (const CellRange& c : cells) commands += "d " + c.start + "\n";
    return commands;
}

CellReading readCells(const std::string& transcript, const std::vector<CellRange>& cells) {
    // The transcript is echoed, so the grader's first d stands after a prompt; the last such line is
    // the grader's even when the session has the same d of its own.
    const std::string first = "> d " + cells.front().start + "\n";
    std::size_t at = transcript.rfind("\n" + first);
    at = at == std::string::npos ? (transcript.starts_with(first) ? 0 : std::string::npos) : at + 1;
    CellReading reading{at == std::string::npos ? transcript : transcript.substr(0, at), ""};
    const std::string dumps = at == std::string::npos ? "" : transcript.substr(at);
    std::istringstream lines(dumps);
    for (const CellRange& c : cells) {
        std::vector<std::string> bytes;
        const std::string echo = "> d " + c.start;
        for (std::string line; std::getline(lines, line);)
            if (line == echo) {
                bytes = dumpedBytes(lines, c.count);
                break;
            }
        for (int i = 0; i < c.count; ++i) {
            const std::string where = c.hexadecimal ? hex4(*hexadecimal(c.start) + i)
                                                    : (i ? c.start + "+" + std::to_string(i) : c.start);
            reading.cells += where + ": " + (i < static_cast<int>(bytes.size()) ? bytes[i] : "??") + "\n";
        }
    }
    return reading;
}

}  // namespace ferrox::grade
