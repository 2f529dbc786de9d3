// The state of one pass over the source, shared by the line driver and the directives.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "asm/assembler.h"
#include "asm/expression.h"
#include "asm/macros.h"
#include "asm/source_line.h"
#include "asm/symbols.h"

namespace ferrox::assembler {

constexpr int kMaxIncludeDepth = 16;
constexpr int kMaxMacroDepth = 16;
// Limits on one pass, so that macros or includes that repeat themselves end with an error instead of
// running for ever: lines assembled (expansions and included lines included) and bytes emitted.
constexpr long kMaxLinesPerPass = 100000;
constexpr long kMaxBytesPerPass = 1 << 20;
// A search for "did you mean" compares a name with every known one: a source of thousands of misspelt
// names would make a pass quadratic, so only the first ones get it (a learner reads no further anyway).
constexpr int kMaxSuggestionsPerPass = 20;

// The as09 segments, each with its own location counter; a source that names none is all in Code.
// In Bss the data directives reserve space and emit nothing.
enum class Segment : uint8_t { Code, Data, Bss };
constexpr int kSegments = 3;

// One IF ... ELSE ... ENDIF.
struct Condition {
    bool enclosingActive = true;  // the lines around the IF are assembled
    bool taking = false;          // the current branch is the one chosen
    bool seenElse = false;
    std::string file;
    int line = 0;
};

// The line being assembled, with its fields.
struct Statement {
    std::string file;
    int number = 0;
    std::string macro;  // the macro being expanded, for messages; "" for a line of a file
    SourceLine fields;
    std::string mnemonic;  // lowercase
    bool quiet = false;    // its comment says NOWARN: the line's warnings are not reported
};

// What the messages look up beyond the source, found once an assembly, when a message first needs it.
struct MessageHelp {
    std::optional<SymbolTable> boardNames;  // the names board.inc defines; empty when it is not found
};

struct Pass {
    const AssemblyOptions* options = nullptr;
    const SymbolTable* previous = nullptr;  // the symbols of the pass before (forward references)
    const std::vector<int>* previousSizes = nullptr;
    bool growOnly = false;  // instructions keep at least their size of the pass before

    SymbolTable symbols;
    MacroTable macros;
    std::optional<Macro> recording;  // between MACRO and ENDM
    std::vector<Condition> conditions;
    uint16_t pc = 0;
    Segment segment = Segment::Code;
    uint16_t segmentPcs[kSegments] = {};  // the counters of the segments not in use
    uint8_t directPage = 0;
    bool directPageGiven = false;  // by SETDP or DIRECT above the line
    bool placed[kSegments] = {};   // an ORG set the segment's location counter
    // The first bytes emitted where no ORG placed them, kept until the end of the pass: the warning
    // goes where they were emitted, and only into a source without errors.
    struct Unplaced {
        Diagnostic diagnostic;
        std::size_t line = 0;      // index in out.listing
        std::size_t message = 0;   // index in that line's messages
        std::size_t position = 0;  // index in out.diagnostics
    };
    std::optional<Unplaced> unplaced;
    bool ended = false;
    bool runaway = false;  // a limit on one pass was reached: more passes would only repeat it
    int includeDepth = 0;
    std::vector<std::string> including;  // the files being assembled, outermost first
    int macroDepth = 0;
    int expansions = 0;
    long lines = 0;
    long bytes = 0;
    std::vector<int> sizes;  // bytes of each instruction, in the order the pass met them

    // The names of the symbols of the pass before, made when a message first needs them.
    std::optional<std::vector<std::string>> previousNames;
    MessageHelp* help = nullptr;
    int suggestions = 0;  // "did you mean" searches made in this pass (kMaxSuggestionsPerPass)

    Assembly out;
    std::size_t currentLine = 0;  // index in out.listing of the line being assembled
    const Statement* statement = nullptr;
};

void report(Pass& pass, Severity severity, const std::string& message);
// A diagnostic of the current line, as report() makes it; nullopt for a warning that is silenced.
std::optional<Diagnostic> diagnosticOf(const Pass& pass, Severity severity, const std::string& message);

std::optional<int64_t> lookupSymbol(const Pass& pass, std::string_view name);
ExpressionContext expressionContext(const Pass& pass);

// Evaluates an expression of the current line; reports a malformed one or an undefined symbol.
Evaluation evaluateOperand(Pass& pass, std::string_view text);

// "undefined symbol 'puts'", with a hint where one is likely: a defined symbol it may be a slip for
// (another case, two letters swapped, one wrong), a name of board.inc when the source does not include
// it, or a comment that started with an operator and was read into `operand`.
std::string undefinedSymbolMessage(Pass& pass, const std::string& name, std::string_view operand);
// An expression's error, with the hint about comments read into `operand` where that is likely.
std::string expressionErrorMessage(const std::string& error, std::string_view operand);

// Places bytes at the location counter (wrapping past 0xFFFF) and lists them on the current line.
void emit(Pass& pass, const std::vector<uint8_t>& bytes);

void defineLabel(Pass& pass, const std::string& name, int64_t value, SymbolKind kind);

bool assembling(const Pass& pass);  // false inside a branch of IF that is not taken

// Runs every line of a text (a file or an expansion).
void assembleLines(Pass& pass, const std::string& file, std::string_view text);
void assembleLine(Pass& pass, const std::string& file, int number, std::string_view text,
                  const std::string& macro);

// Directives: whether the mnemonic is one, and running it. A directive handles its own label.
bool isDirective(std::string_view mnemonic);
bool isConditionalDirective(std::string_view mnemonic);
void runDirective(Pass& pass, const Statement& statement);

// Every directive's name (the IF family's too), lowercase, for suggestions and completion; and how a
// directive's operand is written in either dialect, nullopt for one that takes none (what follows it is
// a comment) or for a name that is no directive.
std::vector<std::string> directiveNames();
std::optional<OperandStyle> directiveOperandStyle(std::string_view mnemonic, bool as9 = false);
void runConditionalDirective(Pass& pass, const Statement& statement);

}  // namespace ferrox::assembler
