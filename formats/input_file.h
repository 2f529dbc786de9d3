// Opening a program file of the host's disk for reading.
#pragma once

#include <fstream>
#include <string>

namespace ferrox {

// Opens the named file for reading. Only a regular file (or a link to one) opens: a folder, a device or
// a pipe would fail half-way through reading or block for ever, and a name holding a NUL byte would
// name some other file. False, with `file` closed, for anything else.
bool openInputFile(std::ifstream& file, const std::string& name);

}  // namespace ferrox
