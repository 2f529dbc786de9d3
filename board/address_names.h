// Addresses typed as the user program's names. After S prog.obj the debugger's commands take a name of
// the program's listing wherever they take an address: NAME, NAME+n or NAME-n (n hexadecimal, as the
// monitor reads numbers). ferrox puts the address in the name's place before the monitor sees the line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formats/program_listing.h"

namespace ferrox {

// What the monitor should read for `token`: the digits of a number written $1000 or 0x1000; the token
// itself when it reads as a hexadecimal number or the program has no names, else the named address as
// four hexadecimal digits. Nothing when the name is unknown; `error` then holds the line that says so.
// A number spelt as one of the program's labels stays the number, and `note` (when given) gets a line
// saying so and how to write the label.
std::optional<std::string> addressForToken(const ProgramListing& program, std::string_view token,
                                           std::string& error, std::string* note = nullptr);

// The commands whose first argument is an address.
bool takesAddress(std::string_view command);

}  // namespace ferrox
