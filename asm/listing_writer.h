// The listing text. A source line is
//   columns 1-5    line number, right-aligned
//   column 6       '+' on a line of a macro expansion
//   columns 7-11   '=' and the value of EQU, SET, ORG, RMB, ALIGN, SETDP, END (low 16 bits)
//   columns 14-17  address of the line's first emitted byte; blank when the line emits none
//   columns 19-32  up to five bytes; more follow on continuation lines (address in 14-17 again)
//   column 35 on   the source text, tabs expanded, cut so that no line passes 127 characters
// Every other line (title, include markers, messages, the symbol table) starts with '*'.
#pragma once

#include <string>

#include "asm/assembler.h"

namespace ferrox::assembler {

constexpr std::size_t kListingWidth = 127;

std::string listingText(const Assembly& assembly, const std::string& sourceName);

}  // namespace ferrox::assembler
