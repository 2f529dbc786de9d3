// The "did you mean" helper: the one name a slip most likely stands for, or none when two are as close.
#include "asm/name_suggestion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ferrox::assembler::testing {
namespace {

const std::vector<std::string> kBranches = {"beq", "bne", "bge", "bgt", "bra", "bsr", "lbeq"};
const std::vector<std::string> kLabels = {"LOOP",  "READ", "READY",   "START",  "Count",
                                          "COUNT", "x",    "PUTHEX2", "PUTHEX4"};

struct SuggestionCase {
    const char* written;
    const std::vector<std::string>* candidates;
    const char* meant;  // "" for none
};
const SuggestionCase kCases[] = {
    {"bqe", &kBranches, "beq"},   // two letters swapped beats one wrong (bne, bge)
    {"BQE", &kBranches, "beq"},   // case is ignored
    {"bxe", &kBranches, ""},      // one letter wrong: bne or bge, equally close
    {"bsrr", &kBranches, "bsr"},  // one letter extra
    {"lbe", &kBranches, "lbeq"},  // one letter missing
    {"REDA", &kLabels, "READ"},
    {"STRAT", &kLabels, "START"},
    {"STARTUP", &kLabels, "START"},  // two letters extra in a longer name
    {"STA", &kLabels, ""},           // two letters missing in a short one: too far
    {"loop", &kLabels, "LOOP"},      // another case alone comes first
    {"count", &kLabels, "Count"},    // of two case matches, the first
    {"LOPO", &kLabels, "LOOP"},
    {"X", &kLabels, "x"},  // a short name gets the case match only
    {"y", &kLabels, ""},
    {"PUTHEX", &kLabels, ""},  // PUTHEX2 or PUTHEX4
    {"QWERTY", &kLabels, ""},
};

TEST(NameSuggestion, TheOneClosestNameOrNone) {
    for (const SuggestionCase& c : kCases) {
        const std::optional<std::string> meant = closestName(c.written, *c.candidates);
        EXPECT_EQ(meant.value_or(""), c.meant) << c.written;
    }
}

}  // namespace
}  // namespace ferrox::assembler::testing
