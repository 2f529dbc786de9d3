#include "asm/assembler.h"

#include <algorithm>
#include <cctype>

#include "asm/instruction_encoder.h"
#include "asm/mnemonics.h"
#include "asm/name_suggestion.h"
#include "asm/pass.h"
#include "asm/register_names.h"
#include "core/hex_text.h"
#include "core/memory_map.h"

namespace ferrox::assembler {

namespace {

constexpr int kMaxPasses = 32;
// After this many passes an instruction may grow but no longer shrink, so sizes that go back and
// forth settle.
constexpr int kShrinkingPasses = 8;

std::string hex4(unsigned v) { return "$" + hex::text(v & 0xFFFF, 4); }

constexpr const char* kBoardInclude = "board.inc";

// A line whose comment holds the word NOWARN (any case) reports no warning: the programmer has looked.
// The whole of the line after the mnemonic is searched, as what is comment depends on the mnemonic.
bool silencesWarnings(std::string_view rest) {
    const std::string text = lowercase(rest);
    for (std::size_t at = text.find("nowarn"); at != std::string::npos; at = text.find("nowarn", at + 1)) {
        const bool startsWord = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
        const std::size_t end = at + 6;
        if (startsWord && (end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]))))
            return true;
    }
    return false;
}

constexpr const char* kCommentHint =
    " (a comment after an operand needs a space before it and must not start with an operator; use ';')";

bool isIndexRegisterName(std::string_view name) {
    const std::string key = lowercase(name);
    return indexRegisterField(key) || key == "pc" || key == "pcr";
}

// The words of a comment, split at white space and commas.
std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : std::string(text) + ' ') {
        if (c == ' ' || c == '\t' || c == ',') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : ",") + w;
    return text;
}

// "PSHS A B" pushes A alone: white space ends the operand and B is read as a comment. So does "LDA 5 X"
// load from address 5. When the comment is itself the registers that would complete the operand, the
// programmer most likely meant a comma.
void warnOperandEndedEarly(Pass& pass, const Statement& s, const Mnemonic& m, const std::string& operand) {
    if (!m.fixedOperand.empty() || operand.empty()) return;
    const std::string_view comment = commentOf(s.fields.rest, OperandStyle::Expressions);
    const std::vector<std::string> words = wordsOf(comment);
    if (words.empty()) return;
    const Kind kind = m.instruction->semantics.kind;
    if (kind == Kind::RegisterList || kind == Kind::RegisterPair) {
        const std::vector<std::string> items = splitItems(operand, OperandStyle::Expressions);
        if (kind == Kind::RegisterPair && (items.size() != 1 || words.size() != 1)) return;
        for (const std::string& word : words) {
            const bool known = kind == Kind::RegisterList ? stackListBits(word, 0).has_value()
                                                          : transferRegister(word).has_value();
            if (!known) return;
            for (const std::string& item : items)
                if (lowercase(item) == lowercase(word)) return;  // a comment about the list, not more of it
        }
        const char* taken = kind == Kind::RegisterPair                    ? "read"
                            : m.instruction->semantics.flow == Flow::Pull ? "pulled"
                                                                          : "pushed";
        return report(pass, Severity::Warning,
                      "only '" + operand + "' is " + taken + ": registers are separated by commas, as in '" +
                          operand + "," + joined(words) + "'");
    }
    const bool memoryOperand = kind != Kind::Inherent && kind != Kind::ShortBranch &&
                               kind != Kind::LongBranch && m.instruction->opcodes.idx != kNone;
    if (memoryOperand && operand[0] != '#' && topLevelComma(operand) == std::string_view::npos &&
        words.size() == 1 && isIndexRegisterName(words[0]))
        report(pass, Severity::Warning,
               "operand ends at '" + operand + "'; did you mean '" + operand + "," + words[0] + "'?");
}

// "LDD [X]" names no symbol X: the register needs its comma.
std::optional<std::string> indirectRegisterMessage(std::string_view operand, const std::string& unknown) {
    const std::string_view text = trimOperand(operand);
    if (!isIndexRegisterName(unknown) || text.size() < 2 || text.front() != '[' || text.back() != ']' ||
        trim(text.substr(1, text.size() - 2)) != unknown)
        return std::nullopt;
    return "indirect through a register needs a comma: '[," + unknown + "]'";
}

// "LDA X+" is "missing value" to the expression reader: the indexed forms need their comma.
std::optional<std::string> indexedFormMessage(std::string_view operand) {
    std::string_view text = trimOperand(operand);
    const bool indirect = text.size() >= 2 && text.front() == '[' && text.back() == ']';
    if (indirect) text = trim(text.substr(1, text.size() - 2));
    std::string_view name = text;
    while (!name.empty() && name.back() == '+') name.remove_suffix(1);
    const std::size_t increments = text.size() - name.size();
    std::size_t decrements = 0;
    while (decrements < name.size() && name[decrements] == '-') ++decrements;
    name.remove_prefix(decrements);
    if (increments + decrements == 0 || increments > 2 || decrements > 2 || (increments && decrements) ||
        !indexRegisterField(lowercase(name)))
        return std::nullopt;
    const std::string form = "," + std::string(text);
    return "indexed forms are written '" + (indirect ? "[" + form + "]" : form) + "'";
}

// The opcode of `mode` begins the instruction's bytes (one byte, or a page prefix and one).
bool encodedIn(const std::vector<uint8_t>& bytes, uint16_t opcode) {
    if (opcode == kNone || bytes.empty()) return false;
    if (opcode > 0xFF) return bytes.size() >= 2 && bytes[0] == opcode >> 8 && bytes[1] == (opcode & 0xFF);
    return bytes[0] == opcode;
}

// "COUNT EQU 5" then "LDB COUNT" reads memory at 0005 where #COUNT was meant. Said only where it is
// surely a slip: an instruction of the user area, of the register half of the opcode map (loads,
// stores, arithmetic and logic; not JSR, nor CLR, INC, TST ... on memory), direct or extended, reading
// or writing the monitor's memory below the user area through a name that the program's own file gave,
// above the line, by an EQU of decimal numbers or characters. A name of an included file (board.inc) is
// meant as an address, and so is a name written in hexadecimal (the monitor's own memory, a direct-page
// cell of a program brought from another board) or any name of a hardware address, which lies above
// the user area.
void warnConstantAsAddress(Pass& pass, const Mnemonic& m, const std::string& operand,
                           const std::vector<std::string>& names, const Encoding& e) {
    const Instruction& in = *m.instruction;
    const Kind kind = in.semantics.kind;
    const bool reads = kind == Kind::ReadByte || kind == Kind::ReadWord;
    const bool writes = kind == Kind::WriteByte || kind == Kind::WriteWord;
    if (!(reads || writes) || in.opcodes.dir == kNone || (in.opcodes.dir & 0xFF) < 0x80) return;
    if (pass.pc < monitor::kUserAreaStart || pass.pc > monitor::kUserAreaEnd) return;
    const std::string_view text = trimOperand(operand);
    if (text.empty() || text[0] == '<' || text[0] == '>') return;  // the mode chosen on purpose
    const std::size_t size = e.bytes.size();
    unsigned address = 0;
    if (encodedIn(e.bytes, in.opcodes.dir))
        address = unsigned(pass.directPage) << 8 | e.bytes[size - 1];
    else if (encodedIn(e.bytes, in.opcodes.ext))
        address = unsigned(e.bytes[size - 2]) << 8 | e.bytes[size - 1];
    else
        return;
    if (address >= monitor::kUserAreaStart) return;
    for (const std::string& name : names) {
        // Defined above the line: the constants a program sets out before its code.
        const auto it = pass.symbols.find(name);
        if (it == pass.symbols.end()) continue;
        const Symbol& symbol = it->second;
        if (symbol.kind != SymbolKind::Constant || !symbol.writtenAsValue ||
            symbol.file != pass.including.front() || symbol.value < 0 ||
            symbol.value >= monitor::kUserAreaStart)
            continue;
        const std::string where = "memory at " + hex4(address) + ", the monitor's";
        const std::string& spelling = pass.statement->fields.mnemonic;
        return report(
            pass, Severity::Warning,
            name + " is a constant (EQU " + hex4(unsigned(symbol.value)) + "): " +
                (reads && in.opcodes.imm != kNone ? "did you mean '#" + std::string(text) +
                                                        "'? Without '#', " + spelling + " reads " + where
                                                  : spelling + " writes " + where));
    }
}

void assembleInstruction(Pass& pass, const Statement& s, const Mnemonic& m) {
    if (!s.fields.label.empty()) defineLabel(pass, s.fields.label, pass.pc, SymbolKind::Label);
    if (pass.segment == Segment::Bss)
        return report(pass, Severity::Error, "an instruction in BSS, which holds no code");
    const bool takesOperand = m.fixedOperand.empty() && m.instruction->semantics.kind != Kind::Inherent;
    const std::string operand = takesOperand ? operandOf(s.fields.rest, OperandStyle::Expressions) : "";
    const std::size_t index = pass.sizes.size();
    const bool sized = pass.growOnly && pass.previousSizes && index < pass.previousSizes->size();
    ExpressionContext context = expressionContext(pass);
    std::vector<std::string> names;  // the symbols the operand names, for the warning about constants
    context.lookup = [&pass, &names](std::string_view name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
        return lookupSymbol(pass, name);
    };
    const EncodeRequest request{
        .instruction = m.instruction,
        .spelling = s.fields.mnemonic,
        .operand = m.fixedOperand.empty() ? std::string_view(operand) : m.fixedOperand,
        .context = &context,
        .address = pass.pc,
        .directPage = pass.directPage,
        .directPageGiven = pass.directPageGiven,
        .forwardReferencesLong = pass.options->as9,
        .minimumSize = sized ? (*pass.previousSizes)[index] : 0};
    const Encoding e = encodeInstruction(request);
    warnOperandEndedEarly(pass, s, m, operand);
    const std::optional<std::string> indexedForm =
        e.error.empty() && e.unknownSymbol.empty() ? std::nullopt : indexedFormMessage(operand);
    if (indexedForm) {
        report(pass, Severity::Error, *indexedForm);
    } else if (!e.error.empty()) {
        report(pass, Severity::Error,
               e.expressionFailed ? expressionErrorMessage(e.error, operand) : e.error);
    } else if (!e.unknownSymbol.empty()) {
        report(pass, Severity::Error,
               indirectRegisterMessage(operand, e.unknownSymbol)
                   .value_or(undefinedSymbolMessage(pass, e.unknownSymbol, operand)));
    } else {
        for (const std::string& warning : e.warnings) report(pass, Severity::Warning, warning);
        warnConstantAsAddress(pass, m, operand, names, e);
    }
    if (!m.instruction->executed)
        report(pass, Severity::Warning,
               "ferrox does not run '" + lowercase(s.fields.mnemonic) +
                   "': the simulator reports its code as an unknown instruction");
    pass.sizes.push_back(int(e.bytes.size()));
    emit(pass, e.bytes);
    pass.out.listing[pass.currentLine].instruction = true;
}

// "  LOOP LDA #1": an indented word that is no mnemonic, followed by one, is a label out of its column.
bool labelIndented(const Pass& pass, const Statement& s, std::string_view text) {
    if (!s.fields.label.empty() || text.empty() || (text[0] != ' ' && text[0] != '\t')) return false;
    const std::string next = lowercase(splitLine(" " + s.fields.rest).mnemonic);
    return !next.empty() && (findMnemonic(next) || isDirective(next) || isConditionalDirective(next) ||
                             pass.macros.count(next) != 0);
}

// In the case the programmer writes mnemonics in: capitals when the word has no small letter.
std::string inCaseOf(std::string_view written, std::string name) {
    if (written.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos) return name;
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string unknownMnemonicMessage(Pass& pass, const Statement& s, std::string_view text) {
    const std::string message = "unknown mnemonic '" + s.fields.mnemonic + "'";
    // "LDA #1" from the first column: LDA is the label and "#1" the mnemonic.
    const std::string label = lowercase(s.fields.label);
    if (!label.empty() && (findMnemonic(label) || isDirective(label)))
        return "'" + s.fields.label + "' in the first column is read as a label, and '" + s.fields.mnemonic +
               "' as its mnemonic: indent the instruction";
    if (labelIndented(pass, s, text)) return message + " (a label starts in the first column)";
    std::vector<std::string> known = mnemonicSpellings();
    const std::vector<std::string> directives = directiveNames();
    known.insert(known.end(), directives.begin(), directives.end());
    for (const auto& [name, macro] : pass.macros) known.push_back(name);
    if (++pass.suggestions > kMaxSuggestionsPerPass) return message;
    if (const std::optional<std::string> meant = closestName(s.mnemonic, known))
        return message + " (did you mean '" + inCaseOf(s.fields.mnemonic, *meant) + "'?)";
    return message;
}

void callMacro(Pass& pass, const Statement& s, const Macro& macro) {
    if (!s.fields.label.empty()) defineLabel(pass, s.fields.label, pass.pc, SymbolKind::Label);
    if (pass.macroDepth >= kMaxMacroDepth)
        return report(pass, Severity::Error,
                      "macros nested deeper than " + std::to_string(kMaxMacroDepth) + " (does '" +
                          macro.name + "' call itself?)");
    const std::string operand = operandOf(s.fields.rest, OperandStyle::Expressions);
    const std::vector<std::string> arguments =
        operand.empty() ? std::vector<std::string>{} : splitItems(operand, OperandStyle::Expressions);
    const std::vector<std::string> lines = expandMacro(macro, arguments, ++pass.expansions);
    ++pass.macroDepth;
    for (const std::string& line : lines) {
        if (pass.ended) break;
        assembleLine(pass, s.file, s.number, line, macro.name);
    }
    --pass.macroDepth;
}

// A line between MACRO and ENDM goes into the body.
void record(Pass& pass, const Statement& s, std::string_view text) {
    if (s.mnemonic == "endm") {
        Macro macro = std::move(*pass.recording);
        pass.recording.reset();
        const std::string key = lowercase(macro.name);
        if (findMnemonic(key) || isDirective(key) || isConditionalDirective(key))
            return report(pass, Severity::Error,
                          "macro name '" + macro.name + "' is a mnemonic or directive");
        if (const auto it = pass.macros.find(key); it != pass.macros.end())
            return report(pass, Severity::Error,
                          "duplicate macro '" + macro.name + "' (first defined at " + it->second.file + ":" +
                              std::to_string(it->second.line) + ")");
        pass.macros.emplace(key, std::move(macro));
        return;
    }
    if (s.mnemonic == "macro") return report(pass, Severity::Error, "MACRO inside a macro definition");
    pass.recording->body.emplace_back(text);
}

// A message about the source as a whole goes at the end of the listing.
void reportAtEnd(Pass& pass, Diagnostic d) {
    ListingLine note;
    note.note = true;
    note.messages.push_back(formatDiagnostic(d));
    pass.out.listing.push_back(std::move(note));
    pass.out.diagnostics.push_back(std::move(d));
}

// Code before the first ORG is worth a warning once the source assembles: with errors, it would only
// add to what the programmer has to read first.
void reportUnplaced(Pass& pass) {
    if (!pass.unplaced || hasErrors(pass.out.diagnostics)) return;
    const Pass::Unplaced& u = *pass.unplaced;
    std::vector<std::string>& messages = pass.out.listing[u.line].messages;
    messages.insert(messages.begin() + std::ptrdiff_t(u.message), formatDiagnostic(u.diagnostic));
    pass.out.diagnostics.insert(pass.out.diagnostics.begin() + std::ptrdiff_t(u.position), u.diagnostic);
}

void runPass(Pass& pass, const SourceFile& source) {
    pass.including = {source.name};
    for (const Definition& d : pass.options->definitions) {
        const std::string error = defineSymbol(pass.symbols, d.name, {d.value, SymbolKind::Constant, "", 0});
        if (!error.empty()) reportAtEnd(pass, {source.name, 1, Severity::Error, "-D: " + error});
    }
    assembleLines(pass, source.name, source.text);
    for (const Condition& c : pass.conditions)
        reportAtEnd(pass, {c.file, c.line, Severity::Error, "IF without ENDIF"});
    if (pass.recording)
        reportAtEnd(pass,
                    {pass.recording->file, pass.recording->line, Severity::Error, "MACRO without ENDM"});
}

}  // namespace

std::optional<Diagnostic> diagnosticOf(const Pass& pass, Severity severity, const std::string& message) {
    if (severity == Severity::Warning && pass.options->warnings == WarningMode::Silent) return std::nullopt;
    if (severity == Severity::Warning && pass.statement && pass.statement->quiet) return std::nullopt;
    if (severity == Severity::Warning && pass.options->warnings == WarningMode::AsErrors)
        severity = Severity::Error;
    const Statement* s = pass.statement;
    return Diagnostic{s ? s->file : "", s ? s->number : 0, severity,
                      s && !s->macro.empty() ? "in macro '" + s->macro + "': " + message : message};
}

void report(Pass& pass, Severity severity, const std::string& message) {
    std::optional<Diagnostic> d = diagnosticOf(pass, severity, message);
    if (!d) return;
    if (pass.currentLine < pass.out.listing.size())
        pass.out.listing[pass.currentLine].messages.push_back(formatDiagnostic(*d));
    pass.out.diagnostics.push_back(std::move(*d));
}

std::optional<int64_t> lookupSymbol(const Pass& pass, std::string_view name) {
    if (const auto it = pass.symbols.find(name); it != pass.symbols.end()) return it->second.value;
    if (pass.previous)
        if (const auto it = pass.previous->find(name); it != pass.previous->end()) return it->second.value;
    return std::nullopt;
}

ExpressionContext expressionContext(const Pass& pass) {
    ExpressionContext context;
    context.lookup = [&pass](std::string_view name) { return lookupSymbol(pass, name); };
    context.location = pass.pc;
    context.leftToRight = pass.options->as9;
    // Not yet defined in this pass, or defined from a symbol that was not: its value was unknown in the
    // first pass (the long form of --as9, and no zero-offset form for "ZERO,X").
    context.isForward = [&pass](std::string_view name) {
        const auto it = pass.symbols.find(name);
        return it == pass.symbols.end() || it->second.forward;
    };
    return context;
}

Evaluation evaluateOperand(Pass& pass, std::string_view text) {
    const Evaluation e = evaluate(text, expressionContext(pass));
    if (!e.error.empty())
        report(pass, Severity::Error, expressionErrorMessage(e.error, text));
    else if (!e.known)
        report(pass, Severity::Error, undefinedSymbolMessage(pass, e.unknownSymbol, text));
    return e;
}

namespace {

// The names board.inc defines, when the assembly can find it as an INCLUDE would.
const SymbolTable& boardNames(Pass& pass) {
    if (!pass.help->boardNames) {
        pass.help->boardNames.emplace();
        if (pass.options->resolveInclude && !pass.including.empty())
            if (const std::optional<SourceFile> board =
                    pass.options->resolveInclude(kBoardInclude, pass.including.front()))
                pass.help->boardNames = assemble(*board, {}).symbols;
    }
    return *pass.help->boardNames;
}

// PUTCH without INCLUDE "board.inc": the name is the monitor's, and the file that names it is missing.
std::optional<std::string> boardNameHint(Pass& pass, const std::string& name) {
    if (!pass.help) return std::nullopt;
    const SymbolTable& board = boardNames(pass);
    if (board.empty()) return std::nullopt;
    std::string meant = name;
    if (board.find(name) == board.end()) {
        std::vector<std::string> names;
        for (const auto& [defined, symbol] : board) names.push_back(defined);
        const std::optional<std::string> close = closestName(name, names);
        if (!close) return std::nullopt;
        meant = *close;
    }
    // A name that is called or jumped to is one of the monitor's services.
    const std::optional<Mnemonic> m = pass.statement ? findMnemonic(pass.statement->mnemonic) : std::nullopt;
    const bool called =
        m && (m->instruction->semantics.flow == Flow::Call || m->instruction->semantics.flow == Flow::Jump);
    const std::string what = meant + (called ? " is a monitor service" : " is a name of board.inc");
    const std::string include = std::string(": INCLUDE \"") + kBoardInclude + "\"";
    return meant == name ? " (" + what + include + ")"
                         : " (did you mean '" + meant + "'? " + what + include + ")";
}

}  // namespace

std::string undefinedSymbolMessage(Pass& pass, const std::string& name, std::string_view operand) {
    const std::string message = "undefined symbol '" + name + "'";
    // The pass before holds every symbol of a source that settles, so only its names are searched;
    // they are gathered once a pass, when a message first needs them.
    if (pass.previous && !pass.previousNames) {
        pass.previousNames.emplace();
        for (const auto& [defined, symbol] : *pass.previous) pass.previousNames->push_back(defined);
    }
    const bool search = pass.previousNames && ++pass.suggestions <= kMaxSuggestionsPerPass;
    if (search)
        if (const std::optional<std::string> meant = closestName(name, *pass.previousNames))
            return message + " (did you mean '" + *meant + "'?)";
    if (search)  // in the first pass a symbol further down is not known yet
        if (const std::optional<std::string> hint = boardNameHint(pass, name)) return message + *hint;
    return operatorOpensWord(operand, name) ? message + kCommentHint : message;
}

std::string expressionErrorMessage(const std::string& error, std::string_view operand) {
    return operatorOpensWord(operand, "") ? error + kCommentHint : error;
}

void emit(Pass& pass, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return;
    pass.bytes += long(bytes.size());
    if (pass.bytes > kMaxBytesPerPass) {
        report(pass, Severity::Error, "more than " + std::to_string(kMaxBytesPerPass) + " bytes emitted");
        pass.ended = pass.runaway = true;
        return;
    }
    ListingLine& line = pass.out.listing[pass.currentLine];
    if (pass.segment == Segment::Bss) {
        // Reserved, as RMB does: the listing shows the address as a value, so that the listing reader
        // does not take the line for code.
        if (!line.value) line.value = pass.pc;
        pass.pc = uint16_t(pass.pc + bytes.size());
        return;
    }
    if (!line.address) line.address = pass.pc;
    if (!pass.placed[int(pass.segment)] && !pass.unplaced) {
        if (const auto d = diagnosticOf(pass, Severity::Warning,
                                        "no ORG: the code starts at " + hex4(pass.pc) +
                                            ", in the monitor's memory; programs for the board start at "
                                            "USERRAM ($1000)"))
            pass.unplaced =
                Pass::Unplaced{*d, pass.currentLine, line.messages.size(), pass.out.diagnostics.size()};
    }
    bool overlap = false;
    for (uint8_t b : bytes) {
        overlap = overlap || pass.out.written[pass.pc];
        pass.out.image[pass.pc] = b;
        pass.out.written[pass.pc] = true;
        line.bytes.push_back(b);
        ++pass.pc;  // wraps past 0xFFFF
    }
    if (overlap) report(pass, Severity::Warning, "bytes at " + hex4(*line.address) + " emitted again");
}

void defineLabel(Pass& pass, const std::string& name, int64_t value, SymbolKind kind) {
    if (!isSymbolName(name)) return report(pass, Severity::Error, "bad symbol name '" + name + "'");
    const Statement* s = pass.statement;
    const std::string error =
        defineSymbol(pass.symbols, name, {value, kind, s ? s->file : "", s ? s->number : 0});
    if (!error.empty()) report(pass, Severity::Error, error);
}

bool assembling(const Pass& pass) {
    return pass.conditions.empty() ||
           (pass.conditions.back().enclosingActive && pass.conditions.back().taking);
}

void assembleLines(Pass& pass, const std::string& file, std::string_view text) {
    // A line ends in LF, CR LF or a CR alone (files from old Macintosh editors), the last one maybe in
    // nothing at all.
    int number = 0;
    while (!text.empty() && !pass.ended) {
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end != std::string_view::npos && text[end] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
        text.remove_prefix(next);
        assembleLine(pass, file, ++number, line, "");
    }
}

void assembleLine(Pass& pass, const std::string& file, int number, std::string_view text,
                  const std::string& macro) {
    if (++pass.lines > kMaxLinesPerPass) {
        pass.out.diagnostics.push_back({file, number, Severity::Error,
                                        "more than " + std::to_string(kMaxLinesPerPass) +
                                            " lines to assemble (a macro or include that repeats itself?)"});
        pass.ended = pass.runaway = true;
        return;
    }
    Statement s{file, number, macro, splitLine(text), ""};
    s.mnemonic = lowercase(s.fields.mnemonic);
    s.quiet = silencesWarnings(s.fields.rest);
    ListingLine listed;
    listed.number = number;
    listed.origin = macro.empty() ? ' ' : '+';
    listed.text = std::string(text);
    pass.out.listing.push_back(std::move(listed));

    const Statement* outer = pass.statement;
    const std::size_t outerLine = pass.currentLine;
    pass.statement = &s;
    pass.currentLine = pass.out.listing.size() - 1;

    if (pass.recording) {
        record(pass, s, text);
    } else if (isConditionalDirective(s.mnemonic)) {
        runConditionalDirective(pass, s);
    } else if (!assembling(pass) || (s.mnemonic.empty() && s.fields.label.empty())) {
        // not assembled, or nothing but a comment
    } else if (s.mnemonic.empty()) {
        defineLabel(pass, s.fields.label, pass.pc, SymbolKind::Label);
    } else if (isDirective(s.mnemonic)) {
        runDirective(pass, s);
    } else if (const std::optional<Mnemonic> m = findMnemonic(s.mnemonic)) {
        assembleInstruction(pass, s, *m);
    } else if (const auto it = pass.macros.find(s.mnemonic); it != pass.macros.end()) {
        callMacro(pass, s, it->second);
    } else {
        if (!s.fields.label.empty()) defineLabel(pass, s.fields.label, pass.pc, SymbolKind::Label);
        report(pass, Severity::Error, unknownMnemonicMessage(pass, s, text));
    }

    pass.statement = outer;
    pass.currentLine = outerLine;
}

Assembly assemble(const SourceFile& source, const AssemblyOptions& options) {
    MessageHelp help;
    SymbolTable previous;
    std::vector<int> previousSizes;
    for (int number = 1;; ++number) {
        Pass pass;
        pass.options = &options;
        pass.help = &help;
        pass.previous = number > 1 ? &previous : nullptr;
        pass.previousSizes = &previousSizes;
        pass.growOnly = number > kShrinkingPasses;
        runPass(pass, source);
        const bool settled = number > 1 && sameValues(pass.symbols, previous);
        if (settled || number == kMaxPasses || pass.runaway) {
            if (!settled && !pass.runaway)
                reportAtEnd(pass,
                            {source.name, 1, Severity::Error,
                             "addresses did not settle after " + std::to_string(kMaxPasses) + " passes"});
            reportUnplaced(pass);
            pass.out.symbols = std::move(pass.symbols);
            pass.out.passes = number;
            pass.out.as9 = options.as9;
            return std::move(pass.out);
        }
        previous = std::move(pass.symbols);
        previousSizes = std::move(pass.sizes);
    }
}

}  // namespace ferrox::assembler
