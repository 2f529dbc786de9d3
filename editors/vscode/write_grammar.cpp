// ferrox-vscode-grammar FILE: writes the extension's TextMate grammar, its mnemonics and directives
// taken from the assembler's own lists (which read the processor's instruction table), so that the
// editor colours exactly the words ferrox-asm knows.
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "asm/mnemonics.h"
#include "asm/pass.h"

namespace {

std::string alternatives(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) {
        if (!text.empty()) text += '|';
        for (const char c : w) {
            if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) text += '\\';
            text += c;
        }
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: ferrox-vscode-grammar FILE.tmLanguage.json\n";
        return 2;
    }
    using nlohmann::json;
    const std::string mnemonics = alternatives(ferrox::assembler::mnemonicSpellings());
    const std::string directives = alternatives(ferrox::assembler::directiveNames());
    // The fields as the assembler splits a line: a comment line starts with '*' or ';'; a label in the
    // first column; then the mnemonic, the operand and a comment.
    const json grammar = {
        {"name", "6809 Assembly (ferrox)"},
        {"scopeName", "source.asm.ferrox6809"},
        {"patterns",
         json::array({
             {{"name", "comment.line.ferrox6809"}, {"match", "^\\s*[*;].*$"}},
             {{"name", "comment.line.semicolon.ferrox6809"}, {"match", ";.*$"}},
             {{"name", "entity.name.label.ferrox6809"}, {"match", "^[A-Za-z_.][A-Za-z0-9_.]*:?"}},
             {{"name", "keyword.mnemonic.ferrox6809"}, {"match", "(?i)(?<=\\s)(" + mnemonics + ")(?=\\s|$)"}},
             {{"name", "keyword.control.directive.ferrox6809"},
              {"match", "(?i)(?<=\\s)(" + directives + ")(?=\\s|$)"}},
             {{"name", "string.quoted.double.ferrox6809"}, {"match", "\"[^\"]*\"?"}},
             {{"name", "constant.character.ferrox6809"}, {"match", "'.'?"}},
             {{"name", "constant.numeric.hex.ferrox6809"},
              {"match", "\\$[0-9A-Fa-f]+\\b|\\b0[xX][0-9A-Fa-f]+\\b"}},
             {{"name", "constant.numeric.binary.ferrox6809"}, {"match", "%[01]+\\b"}},
             {{"name", "constant.numeric.decimal.ferrox6809"}, {"match", "\\b[0-9]+\\b"}},
             {{"name", "variable.language.register.ferrox6809"},
              {"match", "(?i)\\b(pcr|pc|cc|dp|[abdxyus])\\b"}},
         })}};
    std::ofstream out(argv[1]);
    out << grammar.dump(2) << '\n';
    return out ? 0 : 1;
}
