#include "tracetool/export.h"

#include <vector>

#include "core/hex_text.h"
#include "tracetool/record_cycles.h"
#include "tracetool/text_encoding.h"

namespace ferrox::trace {
namespace {

constexpr std::string_view kRowEnd = "\r\n";  // RFC 4180

// One row's fields: a name and its text, and whether the text is a JSON number.
struct Field {
    std::string name;
    std::string text;
    bool number = false;
};

std::string codeBytes(const LogRecord& r) {
    const RecordCode parsed = recordCode(r);
    std::string digits = hex::text(parsed.code, 2 * parsed.codeLength);
    if (const std::size_t bar = r.code.find(loglayout::kOperandMark); bar != std::string::npos)
        digits += r.code.substr(bar + 1);
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        if (i) bytes += ' ';
        bytes += digits.substr(i, 2);
    }
    return bytes;
}

void fieldsOf(const LogRecord& r, const std::vector<uint16_t>& watchList, const ListingSource& listing,
              std::vector<Field>& fields) {
    const Registers& g = r.registers;
    const std::optional<int> cycles = recordCycles(r);
    fields = {
        {"record", std::to_string(r.number), true},
        {"address", hex::text(r.address, 4)},
        {"code", codeBytes(r)},
        {"mnemonic", mnemonicOf(r)},
        {"description", r.description},
        {"EA", hex::text(g.EA, 6)},
        {"PC", hex::text(g.PC, 4)},
        {"A", hex::text(g.A, 2)},
        {"B", hex::text(g.B, 2)},
        {"X", hex::text(g.X, 4)},
        {"Y", hex::text(g.Y, 4)},
        {"U", hex::text(g.U, 4)},
        {"S", hex::text(g.S, 4)},
        {"DP", hex::text(g.DP, 2)},
        {"CC", hex::text(g.CC, 2)},
    };
    for (int bit = 7; bit >= 0; --bit)
        fields.push_back(
            {std::string(1, loglayout::kFlagNames[7 - bit]), (g.CC >> bit) & 1 ? "1" : "0", true});
    fields.push_back({"cycles", cycles ? std::to_string(*cycles) : "", true});
    fields.push_back({"source", sourceLine(listing, r.address)});
    const CellGroup& watched = watchedGroup(r);
    for (std::size_t k = 0; k < watchList.size(); ++k) {
        const uint32_t at = watched.begin + uint32_t(k);
        const std::string value = at < watched.end ? hex::text(r.cells[at].value, 2) : "";
        fields.push_back({"mem[" + hex::text(watchList[k], 4) + "]", value});
    }
}

void appendCsvRow(std::string& out, const std::vector<Field>& fields, bool header) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        out += csvField(header ? fields[i].name : fields[i].text);
    }
    out += kRowEnd;
}

void appendJsonLine(std::string& out, const std::vector<Field>& fields) {
    out += '{';
    std::vector<std::string_view> written;
    for (const Field& f : fields) {
        bool repeated = false;
        for (std::string_view name : written) repeated = repeated || name == f.name;
        if (repeated) continue;  // a cell watched twice: the same value under the same name
        written.push_back(f.name);
        if (written.size() > 1) out += ',';
        out += jsonString(f.name);
        out += ':';
        out += f.number ? (f.text.empty() ? "null" : f.text) : jsonString(f.text);
    }
    out += "}\n";
}

}  // namespace

std::string csvField(std::string_view text) {
    const std::string field = wellFormedUtf8(text);
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

namespace {

// The records in chunks of about 64 KiB, each handed to `write`; false when the log is malformed.
template <typename Write>
bool exportRecords(LogReader& reader, ExportFormat format, const ListingSource& listing, Write write) {
    LogRecord record;
    std::vector<Field> fields;
    std::string text;
    ReadResult result;
    bool first = true;
    while ((result = readRecord(reader, record)) == ReadResult::Record) {
        fieldsOf(record, reader.watchList, listing, fields);
        if (first && format == ExportFormat::Csv) appendCsvRow(text, fields, true);
        first = false;
        if (format == ExportFormat::Csv)
            appendCsvRow(text, fields, false);
        else
            appendJsonLine(text, fields);
        if (text.size() >= (1 << 16)) {
            write(text);
            text.clear();
        }
    }
    if (first && format == ExportFormat::Csv) {
        // No record: the header alone, without watched cells (the watch list is read with a record).
        fieldsOf(LogRecord{}, {}, listing, fields);
        appendCsvRow(text, fields, true);
    }
    write(text);
    return result != ReadResult::Malformed;
}

}  // namespace

bool exportLog(LogReader& reader, ExportFormat format, std::ostream& out, const ListingSource& listing) {
    const bool whole = exportRecords(reader, format, listing, [&](const std::string& text) {
        out.write(text.data(), std::streamsize(text.size()));
    });
    out.flush();
    return whole;
}

bool exportLog(LogReader& reader, ExportFormat format, std::FILE* out, const ListingSource& listing) {
    return exportRecords(reader, format, listing,
                         [&](const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); });
}

}  // namespace ferrox::trace
