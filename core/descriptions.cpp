#include "core/descriptions.h"

#include <string>
#include <string_view>
#include <vector>

namespace ferrox {
namespace {

// Every text below is the board's own, byte for byte as its users and their stored logs know it
// ("Non Ind.", "Con.5-Ofs", the irregular texts, the dashes): do not correct or tidy them.
//
// Indexed operand fields for X; the letter X is replaced by the register the postbyte names. The
// zero-offset fields carry the two bytes 0x81 0x40 (a Shift_JIS ideographic space) between the
// spellings they list.
struct IndexedText {
    const char* field;
    const char* tag;
};
constexpr IndexedText kIndexedTextsByForm[] = {
    {"n,X", "Indexed (Non Ind.) Con.5-Ofs"},    {",X+", "Indexed (Non Ind.) Auto Inc +1"},
    {",X++", "Indexed (Non Ind.) Auto Inc +2"}, {",-X", "Indexed (Non Ind.) Auto Dec -1"},
    {",--X", "Indexed (Non Ind.) Auto Dec -2"}, {",X\x81\x40/ X / 0,X", "Indexed (Non Ind.) 0-Ofs"},
    {"B,X", "Indexed (Non Ind.) B-Ofs"},        {"A,X", "Indexed (Non Ind.) A-Ofs"},
    {"n,X", "Indexed (Non Ind.) Con.8-Ofs"},    {"n,X", "Indexed (Non Ind.) Con.16-Ofs"},
    {"D,X", "Indexed (Non Ind.) D-Ofs"},        {"[,X++]", "Indexed Indirect Auto Inc +2"},
    {"[,--X]", "Indexed Indirect Auto Dec -2"}, {"[,X]\x81\x40/ [X] / [0,X]", "Indexed Indirect 0-Ofs"},
    {"[B,X]", "Indexed Indirect B-Ofs"},        {"[A,X]", "Indexed Indirect A-Ofs"},
    {"[n,X]", "Indexed Indirect Con.8-Ofs"},    {"[n,X]", "Indexed Indirect Con.16-Ofs"},
    {"[D,X]", "Indexed Indirect D-Ofs"},        {"n,PCR", "Indexed (Non Ind.) PCR8-Ofs"},
    {"n,PCR", "Indexed (Non Ind.) PCR16-Ofs"},  {"[n,PCR]", "Indexed Indirect PCR8-Ofs"},
    {"[n,PCR]", "Indexed Indirect PCR16-Ofs"},  {"[$hhhh]", "Extended Indirect"},
};

// Texts that do not follow the composition rule.
struct Irregular {
    std::string_view mnemonic;
    AddressMode mode;
    const char* text;
};
constexpr Irregular kIrregular[] = {
    {"lda", AddressMode::Extended, "lda $hhhh (Extended (Non Ind.))"},
    {"sts", AddressMode::Direct, "sts M (Direct)"},
    {"sts", AddressMode::Extended, "sts M (Extended)"},
};

// Inherent instructions whose empty operand field is written "-".
constexpr std::string_view kDashedInherent[] = {"mul", "clra", "clrb", "inca", "incb"};

std::string compose(std::string_view mnemonic, std::string_view field, std::string_view tag) {
    std::string t(mnemonic);
    t += ' ';
    t += field;
    t += " (";
    t += tag;
    t += ')';
    return t;
}

std::string indexedText(std::string_view mnemonic, int textIndex) {
    constexpr int kRegisterTexts = 4 * kFormsPerRegister;
    const bool onRegister = textIndex < kRegisterTexts;
    const int form =
        onRegister ? textIndex % kFormsPerRegister : int(IndexedForm::PcOffset8) + textIndex - kRegisterTexts;
    std::string field = kIndexedTextsByForm[form].field;
    if (onRegister) {
        const char letter = "XYUS"[textIndex / kFormsPerRegister];
        for (char& ch : field)
            if (ch == 'X') ch = letter;
    }
    return compose(mnemonic, field, kIndexedTextsByForm[form].tag);
}

std::string plainText(const Instruction& in, AddressMode mode) {
    const std::string_view mnemonic = in.mnemonic;
    for (const Irregular& x : kIrregular)
        if (x.mnemonic == mnemonic && x.mode == mode) return x.text;
    const bool wide = operandSize(in, mode) == 2;
    switch (mode) {
        case AddressMode::Immediate: return compose(mnemonic, wide ? "#$hhhh" : "#$hh", "Immediate");
        case AddressMode::Direct: return compose(mnemonic, "$hh", "Direct");
        case AddressMode::Extended: return compose(mnemonic, "$hhhh", "Extended");
        case AddressMode::Relative: return compose(mnemonic, wide ? "$hhhh" : "$hh", "Relative");
        case AddressMode::Register:
            return compose(mnemonic, in.semantics.kind == Kind::RegisterPair ? "R0,R1" : "Rs", "Register");
        default:
            for (std::string_view dashed : kDashedInherent)
                if (dashed == mnemonic) return compose(mnemonic, "-", "Inherent");
            return compose(mnemonic, "", "Inherent");
    }
}

// Built in the numbering order of kTextBase.
std::vector<std::string> buildTexts() {
    std::vector<std::string> texts{""};
    texts.reserve(kDescriptionCount);
    for (const Instruction& in : kInstructions) {
        for (AddressMode m : kAddressModes) {
            if (textCount(in, m) == 0) continue;
            if (m == AddressMode::Indexed) {
                for (int t = 0; t < kIndexedTexts; ++t) texts.push_back(indexedText(in.mnemonic, t));
            } else {
                texts.push_back(plainText(in, m));
            }
        }
    }
    return texts;
}

}  // namespace

const char* descriptionText(uint16_t id) {
    static const std::vector<std::string> texts = buildTexts();
    return id < texts.size() ? texts[id].c_str() : "";
}

}  // namespace ferrox
