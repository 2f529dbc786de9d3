// One instruction's bytes from its row of core's instruction table and its operand text:
//   #expr          immediate
//   expr  <expr    direct when the address lies in the direct page ('<' forces it: the low byte)
//   >expr          extended
//   ,R  n,R  A,R B,R D,R  ,R+ ,R++ ,-R ,--R  n,PCR  n,PC  [..]  [addr]   indexed
//   target         relative (branches)
//   r1,r2          EXG/TFR;   r,r,...   PSH/PUL (empty list allowed)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "asm/expression.h"
#include "core/instruction_table.h"

namespace ferrox::assembler {

struct EncodeRequest {
    const Instruction* instruction = nullptr;
    std::string_view spelling;  // as written, for messages
    std::string_view operand;
    const ExpressionContext* context = nullptr;  // '*' is the instruction's address
    uint16_t address = 0;
    uint8_t directPage = 0;
    bool directPageGiven = false;  // the source set it: '<' outside that page is worth a warning
    // A forward reference takes the long form (extended, 16-bit offset), as the two-pass assemblers
    // had to before they knew the value.
    bool forwardReferencesLong = false;
    // At least this many bytes, by taking longer forms where the operand has a choice; the passes use
    // it so that sizes that went back and forth settle. 0: the shortest form.
    int minimumSize = 0;
};

struct Encoding {
    std::vector<uint8_t>
        bytes;  // the whole form taken, even with an out-of-range value; empty when none fits
    std::string error;
    bool expressionFailed = false;      // the error is that of an expression of the operand
    std::string unknownSymbol;          // a symbol in the operand has no value
    std::vector<std::string> warnings;  // what was taken other than as written (a truncated value)
};

Encoding encodeInstruction(const EncodeRequest& request);

}  // namespace ferrox::assembler
