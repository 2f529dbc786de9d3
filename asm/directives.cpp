// The directives: location and symbols (ORG EQU SET = SETDP DIRECT RMB DS ALIGN END, the as09 segments
// CODE DATA BSS), data (FCB DB FDB DW FCC FCS FCN ZMB BSZ FILL), source structure (INCLUDE, IF family,
// MACRO ENDM, ERR) and the listing controls that are accepted and ignored (NAM TTL OPT PAG SPC PAGE).
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "asm/expression.h"
#include "asm/pass.h"
#include "asm/source_line.h"
#include "formats/listing_columns.h"

namespace ferrox::assembler {

namespace {

enum class OperandUse : uint8_t { None, Expressions, ByteList, DelimitedText };
enum class LabelUse : uint8_t { Location, Assigned, MacroName, NewLocation };

using Handler = void (*)(Pass&, const Statement&, std::string_view operand);

struct Directive {
    const char* name;
    Handler run;
    OperandUse operand;
    LabelUse label;
};

std::string unquoted(std::string_view text) {
    text = trim(text);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        return std::string(text.substr(1, text.size() - 2));
    return std::string(text);
}

// A value for a field of `bits` bits, signed or unsigned. One too wide keeps its low bits, as the
// classic assemblers did, with a warning.
void checkFits(Pass& pass, const Evaluation& e, int bits) {
    if (e.known && e.error.empty() && !fitsBits(e.value, bits))
        report(pass, Severity::Warning, truncationMessage("value", e.value, bits));
}

// A count or address that must be known when the line is assembled.
std::optional<int64_t> knownValue(Pass& pass, std::string_view text, int64_t low, int64_t high,
                                  const char* what) {
    if (trim(text).empty()) {
        report(pass, Severity::Error, std::string(what) + " missing");
        return std::nullopt;
    }
    const Evaluation e = evaluateOperand(pass, text);
    if (!e.known || !e.error.empty()) return std::nullopt;
    if (e.value < low || e.value > high) {
        report(pass, Severity::Error,
               std::string(what) + " " + std::to_string(e.value) + " out of range (" + std::to_string(low) +
                   " to " + std::to_string(high) + ")");
        return std::nullopt;
    }
    return e.value;
}

void setValue(Pass& pass, int64_t value) { pass.out.listing[pass.currentLine].value = value; }

// ----- location and symbols -----

void org(Pass& pass, const Statement& s, std::string_view operand) {
    if (const auto v = knownValue(pass, operand, 0, 0xFFFF, "ORG address")) pass.pc = uint16_t(*v);
    pass.placed[int(pass.segment)] = true;
    setValue(pass, pass.pc);
    if (!s.fields.label.empty()) defineLabel(pass, s.fields.label, pass.pc, SymbolKind::Label);
}

// Decimal numbers and character constants with operators between them: "5", "10*2", "'A+1". Not
// "$20", "20h", "%101", "@17", "0x20", a symbol or the location counter.
bool writtenAsValue(std::string_view operand) {
    bool number = false;
    char before = '(';  // the last character that is not white space
    for (std::size_t i = 0; i < operand.size(); ++i) {
        const char c = operand[i];
        if (c == '\'') {
            i = characterConstantEnd(operand, i) - 1;
            number = true;
            before = '0';
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            number = true;
        } else if (c == '*') {
            // a product after a value, the location counter anywhere else
            if (!std::isdigit(static_cast<unsigned char>(before)) && before != ')') return false;
        } else if (std::string_view("+-/()<>&|^~ \t").find(c) == std::string_view::npos) {
            return false;  // a symbol, or a number in another base
        }
        if (c != ' ' && c != '\t') before = c;
    }
    return number;
}

void assign(Pass& pass, const Statement& s, std::string_view operand, SymbolKind kind) {
    if (s.fields.label.empty()) return report(pass, Severity::Error, s.mnemonic + " needs a label");
    const Evaluation e = evaluateOperand(pass, operand);
    if (!e.known || !e.error.empty()) return;
    setValue(pass, e.value);
    defineLabel(pass, s.fields.label, e.value, kind);
    if (const auto it = pass.symbols.find(s.fields.label); it != pass.symbols.end()) {
        it->second.forward = it->second.forward || e.forward;
        it->second.writtenAsValue = kind == SymbolKind::Constant && writtenAsValue(operand);
    }
}
void equ(Pass& pass, const Statement& s, std::string_view operand) {
    assign(pass, s, operand, SymbolKind::Constant);
}
void set(Pass& pass, const Statement& s, std::string_view operand) {
    assign(pass, s, operand, SymbolKind::Variable);
}

void setdp(Pass& pass, const Statement&, std::string_view operand) {
    const auto v = knownValue(pass, operand, 0, 0xFFFF, "direct page");
    if (!v) return;
    // Both the page number ($20) and the page's address ($2000) are accepted.
    if (*v > 0xFF && (*v & 0xFF) != 0)
        return report(pass, Severity::Error, "direct page must be 0 to $ff or a multiple of $100");
    pass.directPage = uint8_t(*v > 0xFF ? *v >> 8 : *v);
    pass.directPageGiven = true;
    setValue(pass, pass.directPage);
}

// CODE, DATA, BSS: the location counter of the segment left is kept for its return.
void switchSegment(Pass& pass, const Statement& s, Segment segment) {
    pass.segmentPcs[int(pass.segment)] = pass.pc;
    pass.segment = segment;
    pass.pc = pass.segmentPcs[int(segment)];
    setValue(pass, pass.pc);
    if (!s.fields.label.empty()) defineLabel(pass, s.fields.label, pass.pc, SymbolKind::Label);
}
void code(Pass& pass, const Statement& s, std::string_view) { switchSegment(pass, s, Segment::Code); }
void data(Pass& pass, const Statement& s, std::string_view) { switchSegment(pass, s, Segment::Data); }
void bss(Pass& pass, const Statement& s, std::string_view) { switchSegment(pass, s, Segment::Bss); }

void rmb(Pass& pass, const Statement&, std::string_view operand) {
    setValue(pass, pass.pc);
    if (const auto n = knownValue(pass, operand, 0, 0x10000, "count")) pass.pc = uint16_t(pass.pc + *n);
}

void align(Pass& pass, const Statement&, std::string_view operand) {
    if (const auto n = knownValue(pass, operand, 1, 0x10000, "alignment")) {
        const int64_t over = pass.pc % *n;
        if (over) pass.pc = uint16_t(pass.pc + (*n - over));
    }
    setValue(pass, pass.pc);
}

void end(Pass& pass, const Statement&, std::string_view operand) {
    pass.ended = true;
    if (trim(operand).empty()) return;
    const Evaluation e = evaluateOperand(pass, operand);
    if (!e.known || !e.error.empty()) return;
    checkFits(pass, e, 16);
    pass.out.start = uint16_t(e.value);
    setValue(pass, uint16_t(e.value));
}

// ----- data -----

void appendValue(Pass& pass, std::vector<uint8_t>& bytes, std::string_view item, int size) {
    const Evaluation e = evaluateOperand(pass, item);
    checkFits(pass, e, 8 * size);
    if (size == 2) bytes.push_back(uint8_t(e.value >> 8));
    bytes.push_back(uint8_t(e.value));
}

// An item of a byte list that is a string: "text", or 'text' of two or more characters.
bool isByteListString(std::string_view item, OperandStyle style) {
    const std::optional<Quoted> q = quotedAt(item, 0, style, true);
    return q && q->text && q->end == item.size();
}

void fcb(Pass& pass, const Statement&, std::string_view operand) {
    std::vector<uint8_t> bytes;
    const OperandStyle style = pass.options->as9 ? OperandStyle::As9ByteList : OperandStyle::ByteList;
    for (const std::string& item : splitItems(operand, style)) {
        if (item.empty()) {
            report(pass, Severity::Error, "empty item in data list");
            bytes.push_back(0);
        } else if (isByteListString(item, style)) {
            const char quote = item.front();
            const bool closed = item.size() >= 2 && item.back() == quote;
            if (!closed) report(pass, Severity::Error, std::string("missing closing '") + quote + "'");
            bytes.insert(bytes.end(), item.begin() + 1, closed ? item.end() - 1 : item.end());
        } else {
            appendValue(pass, bytes, item, 1);
        }
    }
    if (bytes.empty()) report(pass, Severity::Error, "no data");
    emit(pass, bytes);
}

void fdb(Pass& pass, const Statement&, std::string_view operand) {
    std::vector<uint8_t> bytes;
    for (const std::string& item : splitItems(operand, OperandStyle::Expressions)) {
        if (item.empty()) {
            report(pass, Severity::Error, "empty item in data list");
            bytes.insert(bytes.end(), {0, 0});
        } else {
            appendValue(pass, bytes, item, 2);
        }
    }
    if (bytes.empty()) report(pass, Severity::Error, "no data");
    emit(pass, bytes);
}

// FCC items: text between two copies of a delimiter, or byte expressions.
std::vector<uint8_t> characters(Pass& pass, std::string_view operand) {
    std::vector<uint8_t> bytes;
    for (const std::string& item : splitItems(operand, OperandStyle::DelimitedText)) {
        if (item.empty()) {
            report(pass, Severity::Error, "empty item in text");
        } else if (startsExpression(item.front())) {
            appendValue(pass, bytes, item, 1);
        } else {
            const char delimiter = item.front();
            if (item.size() < 2 || item.back() != delimiter)
                report(pass, Severity::Error, std::string("missing closing delimiter ") + delimiter);
            const std::size_t length =
                item.size() >= 2 && item.back() == delimiter ? item.size() - 2 : item.size() - 1;
            bytes.insert(bytes.end(), item.begin() + 1, item.begin() + 1 + std::ptrdiff_t(length));
        }
    }
    return bytes;
}

void fcc(Pass& pass, const Statement&, std::string_view operand) {
    const std::vector<uint8_t> bytes = characters(pass, operand);
    if (bytes.empty()) report(pass, Severity::Error, "no text");
    emit(pass, bytes);
}

// The last character with bit 7 set marks the end of the text.
void fcs(Pass& pass, const Statement&, std::string_view operand) {
    std::vector<uint8_t> bytes = characters(pass, operand);
    if (bytes.empty())
        report(pass, Severity::Error, "no text");
    else
        bytes.back() |= 0x80;
    emit(pass, bytes);
}

void fcn(Pass& pass, const Statement&, std::string_view operand) {
    std::vector<uint8_t> bytes = characters(pass, operand);
    bytes.push_back(0);
    emit(pass, bytes);
}

void zmb(Pass& pass, const Statement&, std::string_view operand) {
    if (const auto n = knownValue(pass, operand, 0, 0x10000, "count"))
        emit(pass, std::vector<uint8_t>(std::size_t(*n), 0));
}

void fill(Pass& pass, const Statement&, std::string_view operand) {
    const std::vector<std::string> items = splitItems(operand, OperandStyle::Expressions);
    if (items.size() != 2) return report(pass, Severity::Error, "FILL needs a value and a count");
    const Evaluation value = evaluateOperand(pass, items[0]);
    checkFits(pass, value, 8);
    if (const auto n = knownValue(pass, items[1], 0, 0x10000, "count"))
        emit(pass, std::vector<uint8_t>(std::size_t(*n), uint8_t(value.value)));
}

// ----- source structure -----

// The folders a relative INCLUDE was looked for in, in order: the including file's own, then the
// search folders.
std::string lookedIn(const Pass& pass, const Statement& s, const std::string& name) {
    if (std::filesystem::path(name).is_absolute()) return "";
    const std::string own = std::filesystem::path(s.file).parent_path().string();
    std::string text = " (looked in " + (own.empty() ? std::string(".") : own);
    for (const std::string& folder : pass.options->includeFolders) text += ", " + folder;
    return text + ")";
}

void include(Pass& pass, const Statement& s, std::string_view operand) {
    const std::string name = unquoted(operand);
    if (name.empty()) return report(pass, Severity::Error, "INCLUDE needs a file name");
    if (pass.includeDepth >= kMaxIncludeDepth)
        return report(pass, Severity::Error,
                      "includes nested deeper than " + std::to_string(kMaxIncludeDepth) + " (does '" + name +
                          "' include itself?)");
    std::optional<SourceFile> file;
    if (pass.options->resolveInclude) file = pass.options->resolveInclude(name, s.file);
    if (!file)
        return report(pass, Severity::Error,
                      "cannot open include file '" + name + "'" + lookedIn(pass, s, name));
    // Refused at once: a file that includes itself twice would otherwise double at every level.
    if (std::find(pass.including.begin(), pass.including.end(), file->name) != pass.including.end())
        return report(pass, Severity::Error, "'" + name + "' includes itself");
    auto note = [&](std::string text) {
        ListingLine line;
        line.note = true;
        line.text = std::move(text);
        pass.out.listing.push_back(std::move(line));
    };
    note(std::string(listing::kIncludeNote) + file->name);
    ++pass.includeDepth;
    pass.including.push_back(file->name);
    assembleLines(pass, file->name, file->text);
    pass.including.pop_back();
    --pass.includeDepth;
    note(std::string(listing::kEndOfNote) + file->name);
}

void err(Pass& pass, const Statement&, std::string_view operand) {
    const std::string message = unquoted(operand);
    report(pass, Severity::Error, message.empty() ? "ERR" : message);
}

void macro(Pass& pass, const Statement& s, std::string_view operand) {
    std::string name = s.fields.label.empty() ? std::string(trim(operand)) : s.fields.label;
    if (!isSymbolName(name)) return report(pass, Severity::Error, "MACRO needs a name");
    pass.recording = Macro{name, {}, s.file, s.number};
}

void endm(Pass& pass, const Statement&, std::string_view) {
    report(pass, Severity::Error, "ENDM without MACRO");
}

void ignored(Pass&, const Statement&, std::string_view) {}

constexpr Directive kDirectives[] = {
    {"org", org, OperandUse::Expressions, LabelUse::NewLocation},
    {"equ", equ, OperandUse::Expressions, LabelUse::Assigned},
    {"set", set, OperandUse::Expressions, LabelUse::Assigned},
    {"=", set, OperandUse::Expressions, LabelUse::Assigned},
    {"setdp", setdp, OperandUse::Expressions, LabelUse::Location},
    {"direct", setdp, OperandUse::Expressions, LabelUse::Location},
    {"code", code, OperandUse::None, LabelUse::NewLocation},
    {"data", data, OperandUse::None, LabelUse::NewLocation},
    {"bss", bss, OperandUse::None, LabelUse::NewLocation},
    {"rmb", rmb, OperandUse::Expressions, LabelUse::Location},
    {"ds", rmb, OperandUse::Expressions, LabelUse::Location},
    {"align", align, OperandUse::Expressions, LabelUse::Location},
    {"end", end, OperandUse::Expressions, LabelUse::Location},
    {"fcb", fcb, OperandUse::ByteList, LabelUse::Location},
    {"db", fcb, OperandUse::ByteList, LabelUse::Location},
    {"fdb", fdb, OperandUse::Expressions, LabelUse::Location},
    {"dw", fdb, OperandUse::Expressions, LabelUse::Location},
    {"fcc", fcc, OperandUse::DelimitedText, LabelUse::Location},
    {"fcs", fcs, OperandUse::DelimitedText, LabelUse::Location},
    {"fcn", fcn, OperandUse::DelimitedText, LabelUse::Location},
    {"zmb", zmb, OperandUse::Expressions, LabelUse::Location},
    {"bsz", zmb, OperandUse::Expressions, LabelUse::Location},
    {"fill", fill, OperandUse::Expressions, LabelUse::Location},
    {"include", include, OperandUse::Expressions, LabelUse::Location},
    {"err", err, OperandUse::Expressions, LabelUse::Location},
    {"macro", macro, OperandUse::Expressions, LabelUse::MacroName},
    {"endm", endm, OperandUse::None, LabelUse::Location},
    {"nam", ignored, OperandUse::None, LabelUse::Location},
    {"ttl", ignored, OperandUse::None, LabelUse::Location},
    {"opt", ignored, OperandUse::None, LabelUse::Location},
    {"pag", ignored, OperandUse::None, LabelUse::Location},
    {"page", ignored, OperandUse::None, LabelUse::Location},
    {"spc", ignored, OperandUse::None, LabelUse::Location},
};

OperandStyle operandStyle(OperandUse use, bool as9) {
    if (use == OperandUse::ByteList) return as9 ? OperandStyle::As9ByteList : OperandStyle::ByteList;
    if (use == OperandUse::DelimitedText) return OperandStyle::DelimitedText;
    return OperandStyle::Expressions;
}

const Directive* findDirective(std::string_view mnemonic) {
    for (const Directive& d : kDirectives)
        if (mnemonic == d.name) return &d;
    return nullptr;
}

// ----- IF ... ELSE ... ENDIF -----

// The condition of each IF spelling on the value of its expression.
struct ConditionTest {
    const char* name;
    bool (*holds)(int64_t);
};
constexpr ConditionTest kConditionTests[] = {
    {"if", [](int64_t v) { return v != 0; }},   {"ifne", [](int64_t v) { return v != 0; }},
    {"ifeq", [](int64_t v) { return v == 0; }}, {"ifgt", [](int64_t v) { return v > 0; }},
    {"ifge", [](int64_t v) { return v >= 0; }}, {"iflt", [](int64_t v) { return v < 0; }},
    {"ifle", [](int64_t v) { return v <= 0; }},
};

bool conditionHolds(Pass& pass, const Statement& s, std::string_view operand) {
    if (s.mnemonic == "ifdef" || s.mnemonic == "ifndef") {
        const std::string name(trim(operand));
        if (!isSymbolName(name)) {
            report(pass, Severity::Error, s.mnemonic + " needs a symbol name");
            return false;
        }
        // Only symbols defined above count, so that "IFNDEF X / X EQU 1 / ENDIF" means the same in
        // every pass.
        const bool defined = pass.symbols.count(name) != 0;
        return s.mnemonic == "ifdef" ? defined : !defined;
    }
    const Evaluation e = evaluateOperand(pass, operand);
    for (const ConditionTest& test : kConditionTests)
        if (s.mnemonic == test.name) return test.holds(e.value);
    return false;
}

}  // namespace

bool isDirective(std::string_view mnemonic) { return findDirective(mnemonic) != nullptr; }

std::vector<std::string> directiveNames() {
    std::vector<std::string> names;
    for (const Directive& d : kDirectives) names.emplace_back(d.name);
    for (const char* name : {"ifdef", "ifndef", "else", "endif", "endc"}) names.emplace_back(name);
    for (const ConditionTest& t : kConditionTests) names.emplace_back(t.name);
    return names;
}

bool isConditionalDirective(std::string_view m) {
    return m == "ifdef" || m == "ifndef" || m == "else" || m == "endif" || m == "endc" ||
           std::any_of(std::begin(kConditionTests), std::end(kConditionTests),
                       [m](const ConditionTest& t) { return m == t.name; });
}

void runConditionalDirective(Pass& pass, const Statement& s) {
    const bool active = assembling(pass);
    if (s.mnemonic == "else") {
        if (pass.conditions.empty()) return report(pass, Severity::Error, "ELSE without IF");
        Condition& c = pass.conditions.back();
        if (c.seenElse)
            return report(pass, Severity::Error, "second ELSE for the IF at line " + std::to_string(c.line));
        c.seenElse = true;
        c.taking = !c.taking;
        return;
    }
    if (s.mnemonic == "endif" || s.mnemonic == "endc") {
        if (pass.conditions.empty()) return report(pass, Severity::Error, "ENDIF without IF");
        pass.conditions.pop_back();
        return;
    }
    if (active && !s.fields.label.empty()) defineLabel(pass, s.fields.label, pass.pc, SymbolKind::Label);
    Condition c{active, false, false, s.file, s.number};
    if (active) c.taking = conditionHolds(pass, s, operandOf(s.fields.rest, OperandStyle::Expressions));
    pass.conditions.push_back(c);
}

std::optional<OperandStyle> directiveOperandStyle(std::string_view mnemonic, bool as9) {
    if (const Directive* d = findDirective(mnemonic))
        return d->operand == OperandUse::None ? std::nullopt : std::optional(operandStyle(d->operand, as9));
    if (mnemonic == "else" || mnemonic == "endif" || mnemonic == "endc" || !isConditionalDirective(mnemonic))
        return std::nullopt;
    return OperandStyle::Expressions;
}

void runDirective(Pass& pass, const Statement& s) {
    const Directive& d = *findDirective(s.mnemonic);
    const std::string operand = d.operand == OperandUse::None
                                    ? std::string()
                                    : operandOf(s.fields.rest, operandStyle(d.operand, pass.options->as9));
    if (d.label == LabelUse::Location && !s.fields.label.empty())
        defineLabel(pass, s.fields.label, pass.pc, SymbolKind::Label);
    d.run(pass, s, operand);
}

}  // namespace ferrox::assembler
