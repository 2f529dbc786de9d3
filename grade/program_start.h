// Where a session starts a program, checked against the program's listing before it runs: {start} is
// the address its END line gives (or the --start name when it gives none), and a name in the session's
// first g must be one the program defines, as ferrox would resolve it.
#pragma once

#include <string>

#include "formats/program_listing.h"
#include "grade/session_script.h"

namespace ferrox::grade {

struct StartCheck {
    std::string start;    // what {start} stands for: four hexadecimal digits, the --start name, or empty
    std::string problem;  // one line when the session cannot start this program (no such start)
};

StartCheck checkStart(const ProgramListing& program, const SessionScript& session,
                      const std::string& fallbackName);

// "1000 (MAIN)", or "no start address": what the program's END line gives.
std::string endLineStart(const ProgramListing& program);

// The program's listing as ferrox reads it at S; no names when there is none.
ProgramListing readListingFile(const std::string& path);

}  // namespace ferrox::grade
