// stackTrace, scopes, variables, setVariable, evaluate, readMemory, writeMemory and disassemble: the
// board as the engine has it, and the changes the editor makes to it while the program is stopped.
#include <algorithm>
#include <array>
#include <optional>

#include "core/hex_text.h"
#include "debugadapter/disassembly.h"
#include "debugadapter/requests.h"
#include "debugger/expression.h"

namespace ferrox::debugadapter {
namespace {

// The 64 base64 symbols in the order of their values: a symbol's index is the six bits it stands
// for, and fromBase64 finds that index by searching this array.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs each group of three bytes into a 24-bit value and writes it as four six-bit symbols,
// highest first. A short last group is filled with zero bits, and each missing byte becomes '='.
// Example: the two bytes 8e 10 give v = 0x8e1000, so symbols 35, 33 and 0, then '=', which is
// "jhA=".
std::string toBase64(const uint8_t* bytes, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; i += 3) {
        // The i + 1 < n and i + 2 < n tests keep a short last group from reading past the n bytes.
        const uint32_t v = uint32_t(bytes[i]) << 16 | (i + 1 < n ? uint32_t(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < n ? bytes[i + 2] : 0);
        out += kBase64[v >> 18 & 63];
        out += kBase64[v >> 12 & 63];
        out += i + 1 < n ? kBase64[v >> 6 & 63] : '=';
        out += i + 2 < n ? kBase64[v & 63] : '=';
    }
    return out;
}

// Shifts six bits per symbol into `bits` and writes three bytes for every four symbols. Decoding
// stops at the first '=', so padding and anything after it are ignored. Any other character
// outside the alphabet, whitespace included, makes the whole text fail. Empty text gives an empty
// vector.
std::optional<std::vector<uint8_t>> fromBase64(std::string_view text) {
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == '=') break;
        const char* at = std::find(kBase64, kBase64 + 64, c);
        if (at == kBase64 + 64) return std::nullopt;
        bits = bits << 6 | uint32_t(at - kBase64);
        if (++count == 4) {
            out.insert(out.end(), {uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits)});
            bits = 0;
            count = 0;
        }
    }
    // A single leftover symbol holds only six bits, which is less than a byte, so the text cannot
    // be whole base64.
    if (count == 1) return std::nullopt;
    // Two leftover symbols hold 12 bits: one byte plus four padding bits. Example: "jh" leaves
    // bits = 35 << 6 | 33 = 0x8e1, and 0x8e1 >> 4 = 0x8e.
    if (count == 2) out.push_back(uint8_t(bits >> 4));
    // Three leftover symbols hold 18 bits: two bytes plus two padding bits, which the shifts by 10
    // and 2 drop.
    if (count == 3) out.insert(out.end(), {uint8_t(bits >> 10), uint8_t(bits >> 2)});
    return out;
}

// The scopes, setVariable and evaluate read registers and memory through this Cpu of the session's
// board. readMemory and disassemble go to the board's memory directly instead.
const Cpu& cpuOf(const Adapter& adapter) { return debugger::board(*adapter.session).machine.cpu; }

// One row of the Registers scope. `name` is both the shown name and what setVariable matches.
// `digits` sets both the display width and the range setVariable accepts. `value` reads the
// register from a Cpu.
struct RegisterView {
    const char* name;
    int digits;  // 2 or 4
    uint16_t (*value)(const Cpu&);
};
// The Registers scope lists registers in this order. D comes from getD and CC from packCC over the
// separate flag fields, so both are computed on every read.
constexpr RegisterView kRegisters[] = {
    {"A", 2, [](const Cpu& c) { return uint16_t(c.A); }},
    {"B", 2, [](const Cpu& c) { return uint16_t(c.B); }},
    {"D", 4, [](const Cpu& c) { return getD(c); }},
    {"X", 4, [](const Cpu& c) { return c.X; }},
    {"Y", 4, [](const Cpu& c) { return c.Y; }},
    {"U", 4, [](const Cpu& c) { return c.U; }},
    {"S", 4, [](const Cpu& c) { return c.S; }},
    {"PC", 4, [](const Cpu& c) { return c.PC; }},
    {"DP", 2, [](const Cpu& c) { return uint16_t(c.DP); }},
    {"CC", 2, [](const Cpu& c) { return uint16_t(packCC(c)); }},
};

// A flag letter paired with a pointer to its Cpu member, so that a single loop can read any flag
// as cpu.*flag.
struct FlagView {
    char name;
    uint8_t Cpu::*flag;
};
// The Flags scope lists the flags in this order. setFlag takes the same letters.
constexpr FlagView kFlags[] = {{'E', &Cpu::E}, {'F', &Cpu::F}, {'H', &Cpu::H}, {'I', &Cpu::I},
                               {'N', &Cpu::N}, {'Z', &Cpu::Z}, {'V', &Cpu::V}, {'C', &Cpu::C}};

// Only four-digit registers get a memoryReference, so the editor can open memory at the address
// they hold. Byte registers cannot be an address.
Json registerVariable(const Cpu& cpu, const RegisterView& r) {
    const uint16_t value = r.value(cpu);
    Json v = {{"name", r.name},
              {"value", hexValue(value, r.digits)},
              {"evaluateName", r.name},
              {"variablesReference", 0}};
    if (r.digits == 4) v["memoryReference"] = reference(value);
    return v;
}

// The program's names in the listing's order of addresses: the Names scope and its references.
std::vector<std::pair<uint16_t, std::string>> namesOf(const ProgramListing& program) {
    return {program.labels.begin(), program.labels.end()};
}

// The reference is kFirstNameReference plus the name's index in namesOf order, which
// nameOfReference maps back. Expanding the name then shows cellVariables for its address.
Json nameVariable(const Cpu& cpu, const std::string& name, uint16_t address, std::size_t index) {
    return {
        {"name", name},
        {"value", "byte " + hexValue(read8(cpu, address), 2) + ", word " + hexValue(read16(cpu, address), 4)},
        {"evaluateName", name},
        {"variablesReference", kFirstNameReference + int64_t(index)},
        {"memoryReference", reference(address)}};
}

// Recomputes namesOf and indexes it, so a reference stays right only while the listing's names are
// unchanged. References below kFirstNameReference, or past the last name, give nullopt. Example:
// kFirstNameReference + 2 with three names gives the third.
std::optional<std::pair<uint16_t, std::string>> nameOfReference(const Adapter& adapter, int64_t ref) {
    if (ref < kFirstNameReference) return std::nullopt;
    const auto names = namesOf(debugger::program(*adapter.session));
    const std::size_t index = std::size_t(ref - kFirstNameReference);
    if (index >= names.size()) return std::nullopt;
    return names[index];
}

// The two children of an opened name, both pointing at the name's address. Their evaluateName is
// byte(name) or word(name), which is what the editor uses when one of them is added as a watch.
Json cellVariables(const Cpu& cpu, uint16_t address, const std::string& name) {
    return Json::array({{{"name", "byte"},
                         {"value", hexValue(read8(cpu, address), 2)},
                         {"evaluateName", "byte(" + name + ")"},
                         {"variablesReference", 0},
                         {"memoryReference", reference(address)}},
                        {{"name", "word"},
                         {"value", hexValue(read16(cpu, address), 4)},
                         {"evaluateName", "word(" + name + ")"},
                         {"variablesReference", 0},
                         {"memoryReference", reference(address)}}});
}

// Negative results show in decimal only. Others show in hex and then in decimal: two hex digits up
// to 0xFF and four above. Example: 300 shows as its four-digit hex form followed by " (300)".
std::string valueText(int32_t value) {
    if (value < 0) return std::to_string(value);
    return hexValue(unsigned(value), value > 0xFF ? 4 : 2) + " (" + std::to_string(value) + ")";
}

}  // namespace

// Pages the call stack. It starts at startFrame and takes at most `levels` frames, where 0 or less
// means all the rest. totalFrames always counts the whole stack, so the editor can ask for more.
void stackTraceRequest(Adapter& adapter, const Json& request, const Json& arguments) {
    if (!needStopped(adapter, request)) return;
    const ProgramListing& program = debugger::program(*adapter.session);
    const std::vector<debugger::Frame> frames = debugger::callStack(*adapter.session);
    // A negative startFrame counts as 0.
    const int64_t first = std::max<int64_t>(0, numberArgument(arguments, "startFrame", 0));
    int64_t levels = numberArgument(arguments, "levels", 0);
    if (levels <= 0) levels = int64_t(frames.size());
    Json list = Json::array();
    for (int64_t i = first; i < int64_t(frames.size()) && i < first + levels; ++i) {
        const debugger::Frame& f = frames[std::size_t(i)];
        // A frame is named by the name for its entry address, or by that address in four hex
        // digits when nothing names it.
        std::string name = nameOf(program, f.entry);
        if (name.empty()) name = hexValue(f.entry, 4);
        Json frame = {{"id", i},
                      {"name", name},
                      {"line", 0},
                      {"column", 0},
                      {"instructionPointerReference", reference(f.pc)}};
        // Only a pc the listing places in a source file gets a source, line and column. Any other
        // frame keeps line and column 0.
        if (const auto place = program.places.find(f.pc); place != program.places.end()) {
            frame["source"] = {{"name", place->second.file},
                               {"path", sourcePathOf(adapter, place->second.file)}};
            frame["line"] = place->second.line;
            frame["column"] = 1;
        } else {
            frame["presentationHint"] = "subtle";  // the monitor's code: no source of the program's
        }
        list.push_back(std::move(frame));
    }
    respond(adapter, request, {{"stackFrames", std::move(list)}, {"totalFrames", frames.size()}});
}

// Three fixed scopes. variablesRequest tells them apart by these constant references, and tells
// references to names apart by kFirstNameReference.
void scopesRequest(Adapter& adapter, const Json& request, const Json&) {
    if (!needStopped(adapter, request)) return;
    respond(adapter, request,
            {{"scopes",
              {{{"name", "Registers"},
                {"presentationHint", "registers"},
                {"variablesReference", kRegistersScope},
                {"expensive", false}},
               {{"name", "Flags"}, {"variablesReference", kFlagsScope}, {"expensive", false}},
               {{"name", "Names"}, {"variablesReference", kNamesScope}, {"expensive", false}}}}});
}

// Asks only needSession, where setVariable asks needStopped.
void variablesRequest(Adapter& adapter, const Json& request, const Json& arguments) {
    if (!needSession(adapter, request)) return;
    const Cpu& cpu = cpuOf(adapter);
    const int64_t ref = numberArgument(arguments, "variablesReference", 0);
    Json list = Json::array();
    // The three scope constants are tried first, then any reference that nameOfReference resolves.
    // Anything else fails.
    if (ref == kRegistersScope) {
        for (const RegisterView& r : kRegisters) list.push_back(registerVariable(cpu, r));
    } else if (ref == kFlagsScope) {
        for (const FlagView& f : kFlags)
            list.push_back({{"name", std::string(1, f.name)},
                            {"value", cpu.*f.flag ? "true" : "false"},
                            {"type", "boolean"},
                            {"evaluateName", std::string(1, f.name)},
                            {"variablesReference", 0}});
    } else if (ref == kNamesScope) {
        // Names are numbered by their index here. nameOfReference relies on the same namesOf
        // order.
        const auto names = namesOf(debugger::program(*adapter.session));
        for (std::size_t i = 0; i < names.size(); ++i)
            list.push_back(nameVariable(cpu, names[i].second, names[i].first, i));
    } else if (const auto name = nameOfReference(adapter, ref)) {
        list = cellVariables(cpu, name->first, name->second);
    } else {
        return fail(adapter, request, "no such variables");
    }
    respond(adapter, request, {{"variables", std::move(list)}});
}

// The new value is computed before the scope is looked at, so a bad expression fails the same way
// in every scope. Each successful path replies with the value read back after the change.
void setVariableRequest(Adapter& adapter, const Json& request, const Json& arguments) {
    if (!needStopped(adapter, request)) return;
    debugger::DebugSession& session = *adapter.session;
    const int64_t ref = numberArgument(arguments, "variablesReference", 0);
    const std::string name = textArgument(arguments, "name");
    const std::string text = textArgument(arguments, "value");
    std::string error;
    // "true" and "false" are taken literally for flags. Any other text goes through the expression
    // evaluator, so numbers, names and registers can all serve as values.
    const auto valueOf = [&]() -> std::optional<int32_t> {
        if (text == "true") return 1;
        if (text == "false") return 0;
        return debugger::evaluate(text, cpuOf(adapter), debugger::program(session), error);
    };
    const std::optional<int32_t> value = valueOf();
    if (!value) return fail(adapter, request, "'" + text + "': " + error);
    if (ref == kRegistersScope) {
        const RegisterView* r = nullptr;
        // Exact, case-sensitive match on the register's shown name.
        for (const RegisterView& candidate : kRegisters)
            if (name == candidate.name) r = &candidate;
        if (!r) return fail(adapter, request, "no register " + name);
        // Registers take only unsigned values: 0 to 0xFF for two-digit registers and 0 to 0xFFFF
        // for four-digit ones. Unlike memory cells below, a negative value is refused.
        if (*value < 0 || *value > (r->digits == 2 ? 0xFF : 0xFFFF))
            return fail(adapter, request, name + " holds " + (r->digits == 2 ? "a byte" : "a word"));
        if (!debugger::setRegister(session, name, uint32_t(*value)))
            return fail(adapter, request, "cannot set " + name);
        // The reply is read back through the RegisterView, so it shows whatever the register holds
        // after setRegister.
        return respond(adapter, request, {{"value", hexValue(r->value(cpuOf(adapter)), r->digits)}});
    }
    if (ref == kFlagsScope) {
        // Checking that the name is one character comes first, so name[0] below is always in
        // range.
        if (name.size() != 1 || (*value != 0 && *value != 1))
            return fail(adapter, request, "a flag is true or false (1 or 0)");
        if (!debugger::setFlag(session, name[0], *value != 0))
            return fail(adapter, request, "no flag " + name);
        return respond(adapter, request, {{"value", *value ? "true" : "false"}});
    }
    // Past the two register scopes, the only settable variables are the byte and word children of
    // an opened name.
    const auto cell = nameOfReference(adapter, ref);
    if (!cell || (name != "byte" && name != "word"))
        return fail(adapter, request, "set a name's byte or word (open the name)");
    const bool word = name == "word";
    // Cells also take negative values: a byte from -0x80 to 0xFF and a word from -0x8000 to
    // 0xFFFF. The cast to uint16_t makes a negative value two's complement. Example: -1 as a word
    // becomes 0xFFFF and writes ff ff.
    if (*value < -(word ? 0x8000 : 0x80) || *value > (word ? 0xFFFF : 0xFF))
        return fail(adapter, request, text + " does not fit in a " + name);
    const uint16_t v = uint16_t(*value);
    // A word is written high byte first at the name's address and low byte at the next address. A
    // byte uses only the low eight bits of v.
    debugger::writeMemory(
        session, cell->first,
        word ? std::vector<uint8_t>{uint8_t(v >> 8), uint8_t(v)} : std::vector<uint8_t>{uint8_t(v)});
    const Cpu& cpu = cpuOf(adapter);
    respond(adapter, request,
            {{"value", word ? hexValue(read16(cpu, cell->first), 4) : hexValue(read8(cpu, cell->first), 2)}});
}

void evaluateRequest(Adapter& adapter, const Json& request, const Json& arguments) {
    if (!needSession(adapter, request)) return;
    debugger::DebugSession& session = *adapter.session;
    const std::string expression = textArgument(arguments, "expression");
    // While the program waits for a line, what is typed in the debug console is that line.
    if (textArgument(arguments, "context") == "repl" &&
        debugger::state(session) == debugger::SessionState::WaitingForLine) {
        debugger::typeLine(session, expression);
        adapter.waitNoted = false;
        return respond(adapter, request, {{"result", ""}, {"variablesReference", 0}});
    }
    std::string error;
    const std::optional<int32_t> value =
        debugger::evaluate(expression, cpuOf(adapter), debugger::program(session), error);
    if (!value) return fail(adapter, request, error);
    Json body = {{"result", valueText(*value)}, {"variablesReference", 0}};
    // Only results that fit a 16-bit address get a memoryReference.
    if (*value >= 0 && *value <= 0xFFFF) body["memoryReference"] = reference(uint16_t(*value));
    // A name of the program (hovered, or watched) is a place: its byte and word come with its address,
    // and it opens as in the Names scope.
    const auto names = namesOf(debugger::program(session));
    // A plain text match of the whole expression against the names, not a second evaluation. The
    // first match adds the byte and word at that name's address and the same expandable reference
    // the Names scope uses.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].second != expression) continue;
        const Cpu& cpu = cpuOf(adapter);
        body["result"] = valueText(*value) + ": byte " + hexValue(read8(cpu, names[i].first), 2) + ", word " +
                         hexValue(read16(cpu, names[i].first), 4);
        body["variablesReference"] = kFirstNameReference + int64_t(i);
        break;
    }
    respond(adapter, request, std::move(body));
}

// Clips the requested range to 0..0x10000, sends what lies inside as base64, and counts the rest
// as unreadable. Example: base $FFF0 with count 32 gives from $FFF0 and to $10000, so 16 bytes of
// data and unreadableBytes 16.
void readMemoryRequest(Adapter& adapter, const Json& request, const Json& arguments) {
    if (!needSession(adapter, request)) return;
    const std::optional<uint16_t> base = parseAddress(textArgument(arguments, "memoryReference"));
    if (!base) return fail(adapter, request, "not a memory reference");
    const int64_t start = int64_t(*base) + numberArgument(arguments, "offset", 0);
    // A negative count counts as 0, which gives no data and no unreadable bytes.
    const int64_t count = std::max<int64_t>(0, numberArgument(arguments, "count", 0));
    // The 64 KiB of the board: what lies outside is unreadable.
    const int64_t from = std::clamp<int64_t>(start, 0, 0x10000);
    const int64_t to = std::clamp<int64_t>(start + count, 0, 0x10000);
    const Memory& memory = debugger::board(*adapter.session).machine.memory;
    // The address is held at $FFFF, because a start clipped to 0x10000 would not fit 16 bits.
    Json body = {{"address", reference(uint16_t(std::min<int64_t>(from, 0xFFFF)))}};
    if (to > from) body["data"] = toBase64(memory.bytes.data() + from, std::size_t(to - from));
    if (count > to - from) body["unreadableBytes"] = count - std::max<int64_t>(0, to - from);
    respond(adapter, request, std::move(body));
}

// A write must fit in the 64 KiB. With allowPartial, a write that starts inside memory but runs
// past the end is cut to what fits. Example: 4 bytes at $FFFE become 2, and bytesWritten is 2. A
// start below 0 or above $FFFF always fails.
void writeMemoryRequest(Adapter& adapter, const Json& request, const Json& arguments) {
    if (!needStopped(adapter, request)) return;
    const std::optional<uint16_t> base = parseAddress(textArgument(arguments, "memoryReference"));
    if (!base) return fail(adapter, request, "not a memory reference");
    const int64_t start = int64_t(*base) + numberArgument(arguments, "offset", 0);
    std::optional<std::vector<uint8_t>> bytes = fromBase64(textArgument(arguments, "data"));
    if (!bytes) return fail(adapter, request, "the data is not base64");
    if (start < 0 || start + int64_t(bytes->size()) > 0x10000) {
        if (!arguments.value("allowPartial", false) || start < 0 || start > 0xFFFF)
            return fail(adapter, request, "the write goes past the end of memory");
        bytes->resize(std::size_t(0x10000 - start));
    }
    debugger::writeMemory(*adapter.session, uint16_t(start), *bytes);
    respond(adapter, request, {{"offset", 0}, {"bytesWritten", bytes->size()}});
}

// instructionCount is clamped to 0..4096 and instructionOffset to -4096..4096. A positive offset
// decodes skip + count instructions from the address and drops the first skip. A negative offset
// is found by decoding forward from an earlier point.
void disassembleRequest(Adapter& adapter, const Json& request, const Json& arguments) {
    if (!needSession(adapter, request)) return;
    const std::optional<uint16_t> base = parseAddress(textArgument(arguments, "memoryReference"));
    if (!base) return fail(adapter, request, "not a memory reference");
    const ProgramListing& program = debugger::program(*adapter.session);
    const Memory& memory = debugger::board(*adapter.session).machine.memory;
    int64_t count = std::clamp<int64_t>(numberArgument(arguments, "instructionCount", 0), 0, 4096);
    int64_t skip = std::clamp<int64_t>(numberArgument(arguments, "instructionOffset", 0), -4096, 4096);
    const int64_t start = int64_t(*base) + numberArgument(arguments, "offset", 0);
    // Instructions before the address: decoded from far enough back that the run of instructions
    // falls into step, taking the listing's starts of instructions where it has them.
    uint16_t from = uint16_t(start);
    Json list = Json::array();
    if (skip < 0) {
        int64_t back = std::min<int64_t>(-skip, 4096);
        // Looks back up to four bytes per wanted instruction. It then moves forward to the first
        // address the listing places, because decoding from a known instruction start stays in
        // step with the program's own instructions.
        int64_t guess = std::max<int64_t>(0, start - 4 * back);
        for (int64_t a = guess; a < start; ++a)
            if (program.places.count(uint16_t(a))) {
                guess = a;
                break;
            }
        std::vector<uint16_t> starts;
        // Decodes one instruction at a time and records each start. The last `back` starts are the
        // instructions just before `start`. The final instruction may run past `start` when the
        // decoding is out of step.
        for (int64_t a = guess; a < start;) {
            starts.push_back(uint16_t(a));
            a += disassemble(memory, uint16_t(a), 1, program)[0].length;
        }
        const int64_t have = int64_t(starts.size());
        // With enough starts, decoding begins at the back-th from last. Otherwise it begins at
        // guess, and the shortfall is made up by the loop below.
        from = have >= back ? starts[std::size_t(have - back)] : uint16_t(guess);
        // Fewer instructions than asked for lie before: the editor counts on the address asked for
        // being the `back`-th entry, so the rest are bytes shown one by one, below the first.
        for (int64_t k = std::max<int64_t>(0, back - have); k > 0 && count > 0; --k, --count) {
            const int64_t a = guess - k;
            if (a < 0) {
                list.push_back(
                    {{"address", reference(0)}, {"instruction", ""}, {"presentationHint", "invalid"}});
                continue;
            }
            const uint8_t byte = memory.bytes[std::size_t(a)];
            list.push_back({{"address", reference(uint16_t(a))},
                            {"instructionBytes", hex::text(byte, 2)},
                            {"instruction", "fcb $" + hex::text(byte, 2)}});
        }
        // `from` now already points at the first wanted instruction, so nothing more is skipped.
        skip = 0;
    }
    // With a positive skip, the extra instructions are decoded and then passed over by the loop
    // below.
    std::vector<DisassembledInstruction> instructions = disassemble(memory, from, int(skip + count), program);
    for (std::size_t i = std::size_t(skip); i < instructions.size(); ++i) {
        const DisassembledInstruction& in = instructions[i];
        Json item = {
            {"address", reference(in.address)}, {"instructionBytes", in.bytes}, {"instruction", in.text}};
        // Adds the label and source line from the listing where the address has them.
        if (const std::string label = labelAt(program, in.address); !label.empty()) item["symbol"] = label;
        if (const auto place = program.places.find(in.address); place != program.places.end()) {
            item["location"] = {{"name", place->second.file},
                                {"path", sourcePathOf(adapter, place->second.file)}};
            item["line"] = place->second.line;
        }
        list.push_back(std::move(item));
    }
    respond(adapter, request, {{"instructions", std::move(list)}});
}

}  // namespace ferrox::debugadapter
