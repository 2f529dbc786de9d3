// What a program's listing (.lst) tells the debugger: the program's names from the symbol table at its
// end, and for each address the source line it was assembled from, by file and line number.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ferrox {

struct SourcePlace {
    std::string file;  // the source file's name, without its folders
    int line = 0;      // counted from 1 in that file
    std::string text;  // the line as the listing shows it, trailing blanks dropped
    int bytes = 0;     // how many bytes the line shows beside it (at most listing::kBytesOnSourceLine)
};

struct ProgramListing {
    std::map<std::string, uint16_t> symbols;           // every name, spelt as the source spells it
    std::multimap<uint16_t, std::string> labels;       // the names that label an address of the program
    std::unordered_map<uint16_t, SourcePlace> places;  // the first source line of each address
    std::optional<uint16_t> start;                     // where END says the program starts
};

// Reads a listing as ferrox-asm writes it (formats/listing_columns.h). A listing without a symbol table
// gives no names; lines it does not know are passed over.
ProgramListing readProgramListing(std::istream& in);

}  // namespace ferrox
