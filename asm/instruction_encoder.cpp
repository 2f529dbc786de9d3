#include "asm/instruction_encoder.h"

#include <cstdio>

#include "asm/register_names.h"
#include "asm/source_line.h"
#include "core/registers.h"

namespace ferrox::assembler {

namespace {

constexpr uint8_t kIndirect = 0x10;

// Indexed postbytes without the register field and the indirect bit.
namespace postbyte {
constexpr uint8_t Increment1 = 0x80, Increment2 = 0x81, Decrement1 = 0x82, Decrement2 = 0x83, Zero = 0x84,
                  BOffset = 0x85, AOffset = 0x86, Offset8 = 0x88, Offset16 = 0x89, DOffset = 0x8B, Pc8 = 0x8C,
                  Pc16 = 0x8D, ExtendedIndirect = 0x9F;
}

std::string hex(int64_t v) {
    char text[32];
    const unsigned long long magnitude = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : v;
    std::snprintf(text, sizeof text, v < 0 ? "-$%llx" : "$%llx", magnitude);
    return text;
}

struct Builder {
    const EncodeRequest& request;
    Encoding out;

    void fail(const std::string& message) {
        if (out.error.empty()) out.error = message;
    }
    std::string name() const { return "'" + lowercase(request.spelling) + "'"; }

    Evaluation evaluate(std::string_view text) {
        Evaluation e = assembler::evaluate(text, *request.context);
        if (!e.error.empty() && out.error.empty()) out.expressionFailed = true;
        if (!e.error.empty()) fail(e.error);
        if (!e.known && out.unknownSymbol.empty()) out.unknownSymbol = e.unknownSymbol;
        return e;
    }

    void warn(std::string message) { out.warnings.push_back(std::move(message)); }

    // A leading '<' or '>' that forces the short or the long form; 0 when there is none.
    static char takeForce(std::string_view& text) {
        if (text.empty() || (text[0] != '<' && text[0] != '>')) return 0;
        const char force = text[0];
        text.remove_prefix(1);
        return force;
    }
    // With no force written, a forward reference of the two-pass conventions is forced long.
    char forceFor(char force, const Evaluation& e) const {
        return force == 0 && request.forwardReferencesLong && e.forward ? '>' : force;
    }
    // An 8-bit offset is signed: 200 fits the byte but is taken as -56.
    void checkOffset8(int64_t offset, bool known, const std::string& what = "offset") {
        if (known && (offset < -128 || offset > 127))
            warn(what + " " + std::to_string(offset) + " does not fit a signed 8-bit offset: taken as " +
                 std::to_string(int8_t(offset)));
    }

    void opcode(uint16_t code) {
        if (code > 0xFF) out.bytes.push_back(uint8_t(code >> 8));
        out.bytes.push_back(uint8_t(code));
    }
    void operand(int64_t value, int size) {
        if (size == 2) out.bytes.push_back(uint8_t(value >> 8));
        if (size >= 1) out.bytes.push_back(uint8_t(value));
    }
    // The classic assemblers kept the low bits of a value too wide for its field; so does this one,
    // and says so.
    void checkRange(const Evaluation& e, int bits, const char* what) {
        if (e.known && e.error.empty() && !fitsBits(e.value, bits))
            warn(truncationMessage(what, e.value, bits));
    }

    void immediate(std::string_view text) {
        const Instruction& in = *request.instruction;
        if (in.opcodes.imm == kNone) return fail(name() + " has no immediate mode");
        const int size = operandSize(in, AddressMode::Immediate);
        const Evaluation e = evaluate(text);
        checkRange(e, 8 * size, "value");
        opcode(in.opcodes.imm);
        operand(e.value, size);
    }

    void directOrExtended(std::string_view text) {
        const Instruction& in = *request.instruction;
        char force = takeForce(text);
        const Evaluation e = evaluate(text);
        force = forceFor(force, e);
        checkRange(e, 16, "address");
        const uint16_t address = uint16_t(e.value);
        if (force == '<') {
            if (in.opcodes.dir == kNone) return fail(name() + " has no direct mode");
            // "<$12" names a byte of the page. "<$2012" takes the low byte: the program sets DP itself
            // at run time, which is why it wrote '<'. Only a page the source declared is checked.
            if (e.known && request.directPageGiven && address > 0xFF && (address >> 8) != request.directPage)
                warn("address " + hex(address) + " is not in the direct page " + hex(request.directPage) +
                     ": low byte " + hex(address & 0xFF) + " used");
            opcode(in.opcodes.dir);
            return operand(address, 1);
        }
        if (in.opcodes.ext == kNone) return fail(name() + " has no direct or extended mode");
        const bool inPage = e.known && (address >> 8) == request.directPage;
        const int directSize = (in.opcodes.dir > 0xFF ? 2 : 1) + 1;
        if (force != '>' && in.opcodes.dir != kNone && inPage && directSize >= request.minimumSize) {
            opcode(in.opcodes.dir);
            return operand(address, 1);
        }
        opcode(in.opcodes.ext);
        operand(address, 2);
    }

    void relative(std::string_view text) {
        const Instruction& in = *request.instruction;
        const bool isLong = in.semantics.kind == Kind::LongBranch;
        const int size = operandSize(in, AddressMode::Relative);
        const int length = (in.opcodes.rel > 0xFF ? 2 : 1) + size;
        const Evaluation target = evaluate(text);
        checkRange(target, 16, "address");
        const int64_t offset = target.value - (int64_t(request.address) + length);
        opcode(in.opcodes.rel);
        if (isLong) return operand(offset, 2);
        if (target.known && (offset < -128 || offset > 127)) {
            const int64_t by = offset > 127 ? offset - 127 : -128 - offset;
            fail("branch to " + hex(uint16_t(target.value)) + " out of range by " + std::to_string(by) +
                 " bytes (offset " + std::to_string(offset) + ", a short branch reaches -128..127)");
        }
        operand(offset, 1);
    }

    void registerPair(std::string_view text) {
        const std::vector<std::string> items = splitItems(text, OperandStyle::Expressions);
        if (items.size() != 2) return fail(name() + " needs two registers, as in 'tfr x,y'");
        uint8_t codes[2] = {};
        for (int k = 0; k < 2; ++k) {
            const std::optional<uint8_t> code = transferRegister(items[k]);
            if (!code) return fail("unknown register '" + items[k] + "'");
            codes[k] = *code;
        }
        if (registerWidth(codes[0]) != registerWidth(codes[1]))
            return fail("registers " + items[0] + " and " + items[1] + " differ in size");
        // A legal code of the MC6809 that ferrox's processor refuses, as it refuses DAA.
        if (codes[0] == codes[1])
            warn("ferrox does not run '" + lowercase(request.spelling) + " " + lowercase(items[0]) + "," +
                 lowercase(items[1]) + "': the simulator reports its code as an unknown instruction");
        opcode(request.instruction->opcodes.reg);
        out.bytes.push_back(uint8_t(codes[0] << 4 | codes[1]));
    }

    void registerList(std::string_view text) {
        const char ownStack = request.instruction->semantics.stack == Stack::U ? 'u' : 's';
        uint8_t list = 0;
        if (!trim(text).empty()) {
            for (const std::string& item : splitItems(text, OperandStyle::Expressions)) {
                const std::optional<uint8_t> bits = stackListBits(item, ownStack);
                if (!bits) {
                    if (lowercase(item) == std::string(1, ownStack))
                        return fail(name() + " cannot push or pull its own stack pointer " + item);
                    return fail("unknown register '" + item + "' in register list");
                }
                list |= *bits;
            }
        }
        opcode(request.instruction->opcodes.reg);
        out.bytes.push_back(list);
    }

    // ----- indexed -----

    void indexedOffset(uint8_t pb, std::string_view offsetText, bool indirect, uint16_t indexedOpcode) {
        char force = takeForce(offsetText);
        // "<<n,R" forces the 5-bit offset in the postbyte, the only way to write a 5-bit offset of 0.
        const bool fiveBits = force == '<' && !offsetText.empty() && offsetText[0] == '<';
        if (fiveBits) offsetText.remove_prefix(1);
        const Evaluation e = evaluate(offsetText);
        force = forceFor(force, e);
        const int codeLength = (indexedOpcode > 0xFF ? 2 : 1) + 1;
        if (fiveBits) {
            if (indirect) return fail("a 5-bit offset has no indirect form");
            if (e.known && (e.value < -16 || e.value > 15))
                warn("offset " + std::to_string(e.value) + " does not fit a signed 5-bit offset: taken as " +
                     std::to_string(int((e.value & 0x1F) ^ 0x10) - 16));
            opcode(indexedOpcode);
            out.bytes.push_back(uint8_t(pb | (e.value & 0x1F)));
            return;
        }
        // "0,X" is the zero-offset form, as Motorola's assemblers take it, and so is an offset that is
        // zero through symbols defined above. A forward symbol keeps the sizes of the mode: its value
        // was not known when the first pass chose the size.
        if (force == 0 && e.known && !e.forward && e.value == 0 && codeLength >= request.minimumSize) {
            opcode(indexedOpcode);
            out.bytes.push_back(uint8_t(pb | postbyte::Zero | (indirect ? kIndirect : 0)));
            return;
        }
        // 0: five-bit offset in the postbyte, else the number of offset bytes.
        int width = 2;
        if (force == '<')
            width = 1;
        else if (force != '>' && e.known && !indirect && e.value >= -16 && e.value <= 15)
            width = 0;
        else if (force != '>' && e.known && e.value >= -128 && e.value <= 127)
            width = 1;
        while (width < 2 && codeLength + width < request.minimumSize) ++width;
        if (width == 1)
            checkOffset8(e.value, e.known);
        else
            checkRange(e, 16, "offset");
        opcode(indexedOpcode);
        if (width == 0) {
            out.bytes.push_back(uint8_t(pb | (e.value & 0x1F)));
            return;
        }
        out.bytes.push_back(
            uint8_t(pb | (width == 1 ? postbyte::Offset8 : postbyte::Offset16) | (indirect ? kIndirect : 0)));
        operand(e.value, width);
    }

    void pcOffset(std::string_view offsetText, bool fromLabel, bool indirect, uint16_t indexedOpcode) {
        char force = takeForce(offsetText);
        // ",PCR" alone is a zero offset, as ",PC" is.
        const bool zero = trim(offsetText).empty();
        if (zero) fromLabel = false;
        const Evaluation e = zero ? Evaluation{} : evaluate(offsetText);
        force = forceFor(force, e);
        const int codeLength = (indexedOpcode > 0xFF ? 2 : 1) + 1;
        auto offsetFor = [&](int width) {
            return fromLabel ? e.value - (int64_t(request.address) + codeLength + width) : e.value;
        };
        int width = 2;
        if (force == '<')
            width = 1;
        else if (force != '>' && e.known && offsetFor(1) >= -128 && offsetFor(1) <= 127)
            width = 1;
        if (width < 2 && codeLength + width < request.minimumSize) width = 2;
        const int64_t offset = offsetFor(width);
        // A forced short form keeps the low bits of an offset out of reach, as every truncation does.
        if (width == 1 && fromLabel)
            checkOffset8(offset, e.known, "'<' on " + std::string(trim(offsetText)) + ",pcr: offset");
        else if (width == 1)
            checkOffset8(offset, e.known);
        else if (!fromLabel)
            checkRange(e, 16, "offset");
        opcode(indexedOpcode);
        out.bytes.push_back(
            uint8_t((width == 1 ? postbyte::Pc8 : postbyte::Pc16) | (indirect ? kIndirect : 0)));
        operand(offset, width);
    }

    void indexed(std::string_view inner, bool indirect) {
        const uint16_t code = request.instruction->opcodes.idx;
        if (code == kNone) return fail(name() + " has no indexed mode");
        const std::size_t comma = topLevelComma(inner);
        const std::string_view offsetText = trimOperand(inner.substr(0, comma));
        std::string_view base = trim(inner.substr(comma + 1));

        int decrements = 0, increments = 0;
        while (!base.empty() && base.front() == '-') ++decrements, base.remove_prefix(1);
        while (!base.empty() && base.back() == '+') ++increments, base.remove_suffix(1);
        const std::string reg = lowercase(trim(base));

        if (reg == "pc" || reg == "pcr") {
            if (decrements || increments) return fail("PC cannot be incremented or decremented");
            const std::string offsetName = lowercase(offsetText);
            if (offsetName == "a" || offsetName == "b" || offsetName == "d")
                return fail("an accumulator offset from PC does not exist");
            return pcOffset(offsetText, reg == "pcr", indirect, code);
        }
        const std::optional<uint8_t> field = indexRegisterField(reg);
        if (!field)
            return fail("'" + std::string(trim(base)) + "' is not an index register (X, Y, U, S, PC or PCR)");
        const uint8_t pb = *field;
        const uint8_t ind = indirect ? kIndirect : 0;

        if (decrements || increments) {
            if (!offsetText.empty()) {
                // "0,X+" was read as ",X+" by the classic assemblers; any other offset means nothing.
                const Evaluation e = assembler::evaluate(offsetText, *request.context);
                if (!e.error.empty() || !e.known || e.value != 0)
                    return fail("an offset cannot go with auto-increment or auto-decrement");
                warn("offset " + std::string(offsetText) + " with auto-increment or auto-decrement ignored");
            }
            if ((decrements && increments) || decrements > 2 || increments > 2)
                return fail("'" + std::string(inner) + "' is not an indexed form");
            if (indirect && (decrements == 1 || increments == 1))
                return fail("[,R+] and [,-R] do not exist; use [,R++] or [,--R]");
            const uint8_t form = increments == 1   ? postbyte::Increment1
                                 : increments == 2 ? postbyte::Increment2
                                 : decrements == 1 ? postbyte::Decrement1
                                                   : postbyte::Decrement2;
            opcode(code);
            out.bytes.push_back(uint8_t(form | pb | ind));
            return;
        }
        const std::string offsetName = lowercase(offsetText);
        uint8_t form = 0;
        if (offsetText.empty())
            form = postbyte::Zero;
        else if (offsetName == "a")
            form = postbyte::AOffset;
        else if (offsetName == "b")
            form = postbyte::BOffset;
        else if (offsetName == "d")
            form = postbyte::DOffset;
        if (form) {
            opcode(code);
            out.bytes.push_back(uint8_t(form | pb | ind));
            return;
        }
        indexedOffset(pb, offsetText, indirect, code);
    }

    void extendedIndirect(std::string_view text) {
        const uint16_t code = request.instruction->opcodes.idx;
        if (code == kNone) return fail(name() + " has no indexed mode, so no [address] form");
        const Evaluation e = evaluate(text);
        checkRange(e, 16, "address");
        opcode(code);
        out.bytes.push_back(postbyte::ExtendedIndirect);
        operand(e.value, 2);
    }

    void memory(std::string_view text) {
        if (text.front() == '[') {
            if (text.back() != ']') return fail("missing ']'");
            const std::string_view inner = trimOperand(text.substr(1, text.size() - 2));
            if (inner.empty()) return fail("empty [ ]");
            if (topLevelComma(inner) != std::string_view::npos) return indexed(inner, true);
            std::string_view address = inner;
            if (address.front() == '>') address.remove_prefix(1);
            return extendedIndirect(address);
        }
        if (topLevelComma(text) != std::string_view::npos) return indexed(text, false);
        directOrExtended(text);
    }

    void encode() {
        const Instruction& in = *request.instruction;
        const std::string_view text = trimOperand(request.operand);
        switch (in.semantics.kind) {
            case Kind::Inherent:
                if (in.opcodes.inh != kNone) return opcode(in.opcodes.inh);
                break;
            case Kind::ShortBranch:
            case Kind::LongBranch:
                if (text.empty()) return fail(name() + " needs a target");
                return relative(text);
            case Kind::RegisterPair: return registerPair(text);
            case Kind::RegisterList: return registerList(text);
            default: break;
        }
        if (text.empty()) return fail(name() + " needs an operand");
        if (text.front() == '#') return immediate(text.substr(1));
        memory(text);
    }
};

}  // namespace

Encoding encodeInstruction(const EncodeRequest& request) {
    Builder b{request, {}};
    b.encode();
    return std::move(b.out);
}

}  // namespace ferrox::assembler
