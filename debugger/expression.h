// Expressions for breakpoint conditions, log messages, the watch pane and hover. A small C-like syntax:
//   numbers   $1F or 0x1F (hexadecimal), 31 (decimal), %11111 (binary), 'c' (a character)
//   registers A B D X Y U S PC DP CC, flags E F H I N Z V C (0 or 1), any case
//   names     the program's labels, as written (their address)
//   memory    byte(e) and word(e) (big-endian), or [e] for a byte
//   operators unary - ~ !, * / %, + -, << >>, & ^ |, == != < <= > >=, && ||, parentheses
// A register's or flag's name wins over a label spelt the same; write the label as a number then.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/cpu.h"
#include "formats/program_listing.h"

namespace ferrox::debugger {

// The value, or nothing with `error` saying why in one line.
std::optional<int32_t> evaluate(std::string_view text, const Cpu& cpu, const ProgramListing& program,
                                std::string& error);

}  // namespace ferrox::debugger
