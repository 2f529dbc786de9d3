// The VS Code extension's grammar names exactly the assembler's mnemonics and directives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "asm/mnemonics.h"
#include "asm/pass.h"
#include "tests/langserver/client_session.h"

namespace ferrox::langserver::testing {
namespace {

// The words of the alternatives "(?i)(?<=\s)(a|b|c)(?=\s|$)" of a pattern.
std::vector<std::string> wordsOf(const std::string& pattern) {
    const std::size_t open = pattern.find("\\s)(") + 4, close = pattern.find(")(?=");
    std::vector<std::string> words;
    std::string word;
    for (const char c : pattern.substr(open, close - open) + "|") {
        if (c == '|') {
            words.push_back(word);
            word.clear();
        } else if (c != '\\') {
            word += c;
        }
    }
    return words;
}

TEST(VsCodeGrammar, ListsTheAssemblersMnemonicsAndDirectives) {
    ScratchFolder folder;
    const std::string file = (folder.path / "grammar.json").string();
    ASSERT_EQ(std::system((std::string(FERROX_VSCODE_GRAMMAR) + " " + file).c_str()), 0);
    std::ifstream in(file);
    const Json grammar = Json::parse(in);
    std::map<std::string, std::vector<std::string>> byScope;
    for (const Json& p : grammar["patterns"])
        if (p["name"].get<std::string>().starts_with("keyword")) byScope[p["name"]] = wordsOf(p["match"]);
    EXPECT_EQ(byScope["keyword.mnemonic.ferrox6809"], assembler::mnemonicSpellings());
    EXPECT_EQ(byScope["keyword.control.directive.ferrox6809"], assembler::directiveNames());
    const auto& mnemonics = byScope["keyword.mnemonic.ferrox6809"];
    for (const char* m : {"lda", "lbhs", "inx", "swi3", "pshs"})
        EXPECT_NE(std::find(mnemonics.begin(), mnemonics.end(), m), mnemonics.end()) << m;
}

}  // namespace
}  // namespace ferrox::langserver::testing
