#include "tracetool/view_page.h"

#include <array>
#include <bitset>
#include <iterator>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/hex_text.h"
#include "tracetool/record_cycles.h"
#include "tracetool/text_encoding.h"

namespace ferrox::trace {
namespace {

// Where the page's source refers to its other files and leaves room for the data.
constexpr std::string_view kStyleLink = "<link rel=\"stylesheet\" href=\"page.css\">";
constexpr std::string_view kRecordsElement = "<script type=\"text/plain\" id=\"trace-records\"></script>";
constexpr std::string_view kMetaElement = "<script type=\"application/json\" id=\"trace-meta\"></script>";
constexpr std::string_view kScriptElement = "<script src=\"page.js\"></script>";

// The registers in the order of the mask's bits, words and bytes; bit 10 says that cells follow.
struct RegisterField {
    uint16_t Registers::*word;
    uint8_t Registers::*byte;
};
constexpr RegisterField kRegisterFields[] = {
    {&Registers::EA, nullptr}, {&Registers::PC, nullptr}, {nullptr, &Registers::A}, {nullptr, &Registers::B},
    {&Registers::X, nullptr},  {&Registers::Y, nullptr},  {&Registers::U, nullptr}, {&Registers::S, nullptr},
    {nullptr, &Registers::DP}, {nullptr, &Registers::CC},
};
constexpr uint32_t kCellsFollow = 1 << 10;
constexpr uint32_t kGroupsFollow = 1 << 11;

uint16_t fieldValue(const Registers& g, std::size_t i) {
    const RegisterField& f = kRegisterFields[i];
    return f.word ? g.*f.word : g.*f.byte;
}

// Text to the file through a buffer; base64 for the record bytes, three bytes at a time.
struct PageOut {
    std::FILE* file;
    std::string text;
    std::vector<uint8_t> pending;  // record bytes not yet in base64
    bool failed = false;           // a write did not go through

    void put(std::string_view s) {
        text.append(s);
        if (text.size() >= (1 << 16)) flush();
    }
    void flush() {
        if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) failed = true;
        text.clear();
    }
    void encodePending(bool last) {
        static constexpr char kAlphabet[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const std::size_t whole = pending.size() / 3 * 3;
        std::string chunk;
        chunk.reserve(whole / 3 * 4 + 4);
        for (std::size_t i = 0; i < whole; i += 3) {
            const uint32_t v = uint32_t(pending[i]) << 16 | uint32_t(pending[i + 1]) << 8 | pending[i + 2];
            for (int k = 18; k >= 0; k -= 6) chunk.push_back(kAlphabet[(v >> k) & 63]);
        }
        pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(whole));
        if (last && !pending.empty()) {
            const uint32_t v =
                uint32_t(pending[0]) << 16 | (pending.size() > 1 ? uint32_t(pending[1]) << 8 : 0);
            chunk.push_back(kAlphabet[(v >> 18) & 63]);
            chunk.push_back(kAlphabet[(v >> 12) & 63]);
            chunk.push_back(pending.size() > 1 ? kAlphabet[(v >> 6) & 63] : '=');
            chunk.push_back('=');
            pending.clear();
        }
        put(chunk);
    }
};

void putVarint(std::vector<uint8_t>& bytes, uint64_t v) {
    for (; v >= 0x80; v >>= 7) bytes.push_back(uint8_t(v | 0x80));
    bytes.push_back(uint8_t(v));
}

void putWord(std::vector<uint8_t>& bytes, uint16_t v) {
    bytes.push_back(uint8_t(v >> 8));
    bytes.push_back(uint8_t(v));
}

struct Instruction {
    uint16_t address;
    std::string code, description;
    std::optional<int> cycles;
};

// The state carried from one record to the next while encoding.
struct Encoder {
    // The different groups of cells: a key (title, register, then the runs of addresses) gives the
    // group's number, in the order of `groups`, each the group's JSON.
    std::unordered_map<std::string, uint32_t> groupNumbers;
    std::vector<std::string> groups;
    std::string key;              // reused for every group of every record
    std::vector<uint32_t> slots;  // the group number in each place as last written
    std::size_t shownGroups = 0;  // how many places the last written list had
    std::vector<uint32_t> recordGroups;
    // The group last numbered in each place: most records show the groups of the record before, and
    // are found here without building their keys.
    struct LastGroup {
        std::string_view title;
        char anchor = 0;
        std::vector<int32_t> addresses;  // counted from the register's value when the group has one
        uint32_t number = 0;
    };
    std::vector<LastGroup> lastInPlace;
    std::vector<uint8_t> bytes;
    Registers previous;
    std::array<uint8_t, 0x10000> shown{};
    std::bitset<0x10000> seen;
    uint64_t cells = 0;
    std::vector<Cell> changed;  // this record's cells to write
    std::unordered_map<std::string, uint32_t> instructionNumbers;
    std::vector<Instruction> instructions;
    uint64_t cycles = 0;
};

// The group's addresses as runs of consecutive addresses, each its first address and its length; the
// first address counted from the register's value when the group is shown around one.
template <typename Run>
void forEachRun(const LogRecord& r, const CellGroup& g, Run run) {
    for (uint32_t i = g.begin; i < g.end;) {
        uint32_t n = 1;
        while (i + n < g.end && r.cells[i + n].address == r.cells[i].address + n) ++n;
        run(int32_t(r.cells[i].address) - (g.anchor ? int32_t(g.mark) : 0), n);
        i += n;
    }
}

// The group's number in the table of different groups, adding it when it is new. A group shown around
// a register is the same group wherever the register points, so that a register walking through memory
// adds nothing to the table.
uint32_t groupNumber(Encoder& e, const LogRecord& r, const CellGroup& g) {
    e.key.assign(g.title);
    e.key.push_back(g.anchor);
    forEachRun(r, g, [&](int32_t first, uint32_t n) {
        e.key.append(reinterpret_cast<const char*>(&first), sizeof first);
        e.key.append(reinterpret_cast<const char*>(&n), sizeof n);
    });
    const auto found = e.groupNumbers.find(e.key);
    if (found != e.groupNumbers.end()) return found->second;
    std::string json = "[" + jsonString(g.title) + "," + jsonString(g.anchor ? std::string(1, g.anchor) : "");
    forEachRun(r, g, [&](int32_t first, uint32_t n) {
        json += "," + std::to_string(first) + "," + std::to_string(n);
    });
    const uint32_t number = uint32_t(e.groups.size());
    e.groups.push_back(json + "]");
    e.groupNumbers.emplace(e.key, number);
    return number;
}

bool sameGroup(const Encoder::LastGroup& last, const LogRecord& r, const CellGroup& g) {
    // Titles are static text: the same title is almost always the same pointer.
    const bool sameTitle =
        last.title.data() == g.title.data() ? last.title.size() == g.title.size() : last.title == g.title;
    if (!sameTitle || last.anchor != g.anchor || last.addresses.size() != g.end - g.begin) return false;
    const int32_t base = g.anchor ? int32_t(g.mark) : 0;
    for (uint32_t i = g.begin; i < g.end; ++i)
        if (int32_t(r.cells[i].address) - base != last.addresses[i - g.begin]) return false;
    return true;
}

uint32_t placedGroupNumber(Encoder& e, const LogRecord& r, std::size_t place, const CellGroup& g) {
    if (e.lastInPlace.size() <= place) e.lastInPlace.resize(place + 1);
    Encoder::LastGroup& last = e.lastInPlace[place];
    if (sameGroup(last, r, g)) return last.number;
    last.number = groupNumber(e, r, g);
    last.title = g.title;
    last.anchor = g.anchor;
    last.addresses.clear();
    const int32_t base = g.anchor ? int32_t(g.mark) : 0;
    for (uint32_t i = g.begin; i < g.end; ++i) last.addresses.push_back(int32_t(r.cells[i].address) - base);
    return last.number;
}

// The record's groups by number, and a mask of the places where they differ from those last written;
// false when the list is the same as the last one written.
bool groupsChange(Encoder& e, const LogRecord& r, uint64_t& changed) {
    e.recordGroups.clear();
    for (std::size_t place = 0; place < r.groups.size(); ++place)
        e.recordGroups.push_back(placedGroupNumber(e, r, place, r.groups[place]));
    changed = 0;
    for (std::size_t s = 0; s < e.recordGroups.size(); ++s)
        if (s >= e.slots.size() || e.slots[s] != e.recordGroups[s]) changed |= uint64_t(1) << s;
    return changed != 0 || e.recordGroups.size() != e.shownGroups;
}

void putGroups(Encoder& e, uint64_t changed) {
    putVarint(e.bytes, e.recordGroups.size());
    putVarint(e.bytes, changed);
    if (e.slots.size() < e.recordGroups.size()) e.slots.resize(e.recordGroups.size());
    for (std::size_t s = 0; s < e.recordGroups.size(); ++s) {
        if (!(changed >> s & 1)) continue;
        putVarint(e.bytes, e.recordGroups[s]);
        e.slots[s] = e.recordGroups[s];
    }
    e.shownGroups = e.recordGroups.size();
}

bool encodeRecord(Encoder& e, const LogRecord& r) {
    // A branch taken and the same branch not taken may take different cycles: two instructions.
    const std::optional<int> cycles = recordCycles(r);
    std::string key = instructionLine(r);
    key += '\0';
    key += std::to_string(cycles.value_or(-1));
    auto found = e.instructionNumbers.find(key);
    if (found == e.instructionNumbers.end()) {
        if (e.instructions.size() >= kMaxInstructions) return false;
        found = e.instructionNumbers.emplace(std::move(key), uint32_t(e.instructions.size())).first;
        e.instructions.push_back({r.address, r.code, r.description, cycles});
    }
    e.cycles += cycles.value_or(0);
    putVarint(e.bytes, found->second);

    const Registers &g = r.registers, &p = e.previous;
    uint32_t mask = 0;
    for (std::size_t i = 0; i < std::size(kRegisterFields); ++i)
        if (r.number == 1 || fieldValue(g, i) != fieldValue(p, i)) mask |= 1u << i;
    // A cell may be shown twice in one record (X and Y close together): it is written once.
    e.changed.clear();
    for (const Cell& c : r.cells) {
        if (e.seen[c.address] && e.shown[c.address] == c.value) continue;
        e.seen[c.address] = true;
        e.shown[c.address] = c.value;
        e.changed.push_back(c);
    }
    if (!e.changed.empty()) mask |= kCellsFollow;
    uint64_t changedGroups = 0;
    if (groupsChange(e, r, changedGroups)) mask |= kGroupsFollow;
    putVarint(e.bytes, mask);
    for (std::size_t i = 0; i < std::size(kRegisterFields); ++i) {
        if (!(mask >> i & 1)) continue;
        if (kRegisterFields[i].word)
            putWord(e.bytes, fieldValue(g, i));
        else
            e.bytes.push_back(uint8_t(fieldValue(g, i)));
    }
    if (!e.changed.empty()) {
        putVarint(e.bytes, e.changed.size());
        for (const Cell& c : e.changed) {
            putWord(e.bytes, c.address);
            e.bytes.push_back(c.value);
        }
        e.cells += e.changed.size();
    }
    if (mask & kGroupsFollow) putGroups(e, changedGroups);
    e.previous = g;
    return true;
}

std::string metaJson(const Encoder& e, const LogReader& reader, const ListingSource& listing,
                     const std::string& title) {
    std::string json = "{\"title\":" + jsonString(title) + ",\"records\":" + std::to_string(reader.records) +
                       ",\"cut\":" + (reader.state == ReadResult::Cut ? "true" : "false") +
                       ",\"cells\":" + std::to_string(e.cells) + ",\"cycles\":" + std::to_string(e.cycles) +
                       ",\n\"watch\":[";
    for (std::size_t i = 0; i < reader.watchList.size(); ++i)
        json += (i ? "," : "") + std::to_string(reader.watchList[i]);
    json += "],\n\"groups\":[";
    for (std::size_t i = 0; i < e.groups.size(); ++i) json += (i ? ",\n" : "\n") + e.groups[i];
    json += "],\n\"instructions\":[";
    for (std::size_t i = 0; i < e.instructions.size(); ++i) {
        const Instruction& in = e.instructions[i];
        json += std::string(i ? ",\n" : "\n") + "[" + std::to_string(in.address) + "," + jsonString(in.code) +
                "," + jsonString(in.description) + "," + jsonString(sourceLine(listing, in.address)) + "," +
                (in.cycles ? std::to_string(*in.cycles) : "null") + "]";
    }
    return json + "]}";
}

// The template split at one of its markers: what comes before it, and the rest after it.
std::string_view before(std::string_view& rest, std::string_view marker) {
    const std::size_t at = rest.find(marker);
    if (at == std::string_view::npos) return {};
    const std::string_view head = rest.substr(0, at);
    rest.remove_prefix(at + marker.size());
    return head;
}

}  // namespace

bool writeViewPage(LogReader& reader, const ListingSource& listing, const std::string& title, std::FILE* out,
                   ViewSummary& summary, std::string& error) {
    return writeViewPage(reader, listing, title, out, summary, error, embeddedPage());
}

bool writeViewPage(LogReader& reader, const ListingSource& listing, const std::string& title, std::FILE* out,
                   ViewSummary& summary, std::string& error, const PageFiles& page) {
    PageOut o{out, {}, {}};
    std::string_view rest = page.html;
    o.put(before(rest, kStyleLink));
    o.put("<style>\n");
    o.put(page.css);
    o.put("</style>");
    o.put(before(rest, kRecordsElement));
    o.put("<script type=\"text/plain\" id=\"trace-records\">");

    auto encoder = std::make_unique<Encoder>();
    LogRecord record;
    ReadResult result;
    while ((result = readRecord(reader, record)) == ReadResult::Record) {
        if (!encodeRecord(*encoder, record)) {
            error = "more than " + std::to_string(kMaxInstructions) + " different instructions";
            return false;
        }
        if (encoder->bytes.size() >= (1 << 15)) {
            o.pending.insert(o.pending.end(), encoder->bytes.begin(), encoder->bytes.end());
            encoder->bytes.clear();
            o.encodePending(false);
        }
    }
    if (result == ReadResult::Malformed) {
        error = malformedMessage(reader, title);
        return false;
    }
    o.pending.insert(o.pending.end(), encoder->bytes.begin(), encoder->bytes.end());
    o.encodePending(true);
    o.put("</script>");
    o.put(before(rest, kMetaElement));
    o.put("<script type=\"application/json\" id=\"trace-meta\">");
    o.put(metaJson(*encoder, reader, listing, title));
    o.put("</script>");
    o.put(before(rest, kScriptElement));
    o.put("<script>\n");
    o.put(page.js);
    o.put("</script>");
    o.put(rest);
    o.flush();
    if (o.failed || std::fflush(out) != 0) {
        error.clear();
        return false;
    }
    summary.records = reader.records;
    summary.cut = result == ReadResult::Cut;
    return true;
}

}  // namespace ferrox::trace
