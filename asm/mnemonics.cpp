#include "asm/mnemonics.h"

#include <map>
#include <string>

#include "asm/source_line.h"

namespace ferrox::assembler {

namespace {

struct Alias {
    const char* spelling;
    const char* instruction;  // a spelling from the instruction table
    const char* operand;
};

constexpr Alias kAliases[] = {
    {"lsla", "asla", ""},
    {"lslb", "aslb", ""},
    // 6800 spellings
    {"cpx", "cmpx", ""},
    {"ldaa", "lda", ""},
    {"ldab", "ldb", ""},
    {"staa", "sta", ""},
    {"stab", "stb", ""},
    {"oraa", "ora", ""},
    {"orab", "orb", ""},
    {"inx", "leax", "1,x"},
    {"dex", "leax", "-1,x"},
    {"ins", "leas", "1,s"},
    {"des", "leas", "-1,s"},
    // condition code bits: C is bit 0, V bit 1, I bit 4
    {"clc", "andcc", "#$fe"},
    {"sec", "orcc", "#$01"},
    {"clv", "andcc", "#$fd"},
    {"sev", "orcc", "#$02"},
    {"cli", "andcc", "#$ef"},
    {"sei", "orcc", "#$10"},
};

// "asl/lsl" gives "asl" and "lsl".
std::map<std::string, Mnemonic, std::less<>> buildMnemonics() {
    std::map<std::string, Mnemonic, std::less<>> table;
    for (const Instruction& in : kInstructions) {
        std::string_view text = in.mnemonic;
        while (!text.empty()) {
            const std::size_t slash = text.find('/');
            table[std::string(text.substr(0, slash))] = Mnemonic{&in, {}};
            text = slash == std::string_view::npos ? std::string_view{} : text.substr(slash + 1);
        }
    }
    for (const Alias& alias : kAliases) {
        const auto target = table.find(std::string_view(alias.instruction));
        if (target != table.end())
            table[alias.spelling] = Mnemonic{target->second.instruction, alias.operand};
    }
    return table;
}

const std::map<std::string, Mnemonic, std::less<>>& mnemonics() {
    static const auto kMnemonics = buildMnemonics();
    return kMnemonics;
}

}  // namespace

std::optional<Mnemonic> findMnemonic(std::string_view spelling) {
    const auto& kMnemonics = mnemonics();
    const auto it = kMnemonics.find(lowercase(spelling));
    if (it == kMnemonics.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> mnemonicSpellings() {
    std::vector<std::string> spellings;
    for (const auto& [spelling, mnemonic] : mnemonics()) spellings.push_back(spelling);
    return spellings;
}

}  // namespace ferrox::assembler
