#include "asm/assembler.h"

#include "asm/instruction_encoder.h"
#include "asm/mnemonics.h"
#include "asm/pass.h"
#include "asm/register_names.h"
#include "core/hex_text.h"

namespace ferrox::assembler {

namespace {

constexpr int kMaxPasses = 32;
// After this many passes an instruction may grow but no longer shrink, so sizes that go back and
// forth settle.
constexpr int kShrinkingPasses = 8;

std::string hex4(unsigned v) { return "$" + hex::text(v & 0xFFFF, 4); }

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
        return report(
            pass, Severity::Warning,
            "register list ends at '" + operand + "'; did you mean '" + operand + "," + joined(words) + "'?");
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

void assembleInstruction(Pass& pass, const Statement& s, const Mnemonic& m) {
    if (!s.fields.label.empty()) defineLabel(pass, s.fields.label, pass.pc, SymbolKind::Label);
    if (pass.segment == Segment::Bss)
        return report(pass, Severity::Error, "an instruction in BSS, which holds no code");
    const bool takesOperand = m.fixedOperand.empty() && m.instruction->semantics.kind != Kind::Inherent;
    const std::string operand = takesOperand ? operandOf(s.fields.rest, OperandStyle::Expressions) : "";
    const std::size_t index = pass.sizes.size();
    const bool sized = pass.growOnly && pass.previousSizes && index < pass.previousSizes->size();
    const ExpressionContext context = expressionContext(pass);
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
    if (!e.error.empty())
        report(pass, Severity::Error,
               e.expressionFailed ? expressionErrorMessage(e.error, operand) : e.error);
    else if (!e.unknownSymbol.empty())
        report(pass, Severity::Error,
               indirectRegisterMessage(operand, e.unknownSymbol)
                   .value_or(undefinedSymbolMessage(pass, e.unknownSymbol, operand)));
    else
        for (const std::string& warning : e.warnings) report(pass, Severity::Warning, warning);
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

std::string undefinedSymbolMessage(Pass& pass, const std::string& name, std::string_view operand) {
    const std::string message = "undefined symbol '" + name + "'";
    // The pass before holds every symbol of a source that settles, so only its names are searched;
    // they are folded once a pass, when a message first needs them.
    if (pass.previous && !pass.previousByFoldedName) {
        pass.previousByFoldedName.emplace();
        for (const auto& [defined, symbol] : *pass.previous)
            pass.previousByFoldedName->emplace(lowercase(defined), defined);
    }
    if (pass.previousByFoldedName)
        if (const auto it = pass.previousByFoldedName->find(lowercase(name));
            it != pass.previousByFoldedName->end())
            return message + " (did you mean '" + it->second + "'?)";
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
        report(pass, Severity::Error,
               "unknown mnemonic '" + s.fields.mnemonic + "'" +
                   (labelIndented(pass, s, text) ? " (a label starts in the first column)" : ""));
    }

    pass.statement = outer;
    pass.currentLine = outerLine;
}

Assembly assemble(const SourceFile& source, const AssemblyOptions& options) {
    SymbolTable previous;
    std::vector<int> previousSizes;
    for (int number = 1;; ++number) {
        Pass pass;
        pass.options = &options;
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
