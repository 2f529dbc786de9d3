// Writing an output file of the host's disk: the object program, a listing, a report, an exported trace.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace ferrox {

// The name that stands for standard output wherever an output file is named. Callers write such output
// to their own standard output stream; openOutputFile never takes it.
bool namesStandardOutput(const std::string& name);

// An output file being written. An ordinary file (or a name that does not exist yet) is written whole or
// not at all: the bytes go to a temporary file of ours beside it, which takes its name only when every
// write went through. A link to an ordinary file keeps being a link: the file it leads to is the one
// replaced. Anything else that exists (a device, a FIFO, a socket, a link to one) is written in place,
// since renaming over it would destroy what the user named.
struct OutputFile {
    std::string name;       // as the user gave it
    std::string target;     // the file the temporary replaces (the name, or where its link leads)
    std::string temporary;  // ours; empty when written in place
    std::FILE* file = nullptr;
};

// False when the destination cannot be written (a folder that is not writable, say); nothing was made.
bool openOutputFile(OutputFile& output, const std::string& name);

// Closes the file; a temporary then takes the target's name. False when a write, the close or the rename
// failed: the temporary is removed and an ordinary file the user had is as it was.
bool finishOutputFile(OutputFile& output);

// Closes the file and removes the temporary, when there is one; the destination is left as it was.
void abandonOutputFile(OutputFile& output);

// openOutputFile, the text, finishOutputFile.
bool writeOutputFile(const std::string& name, std::string_view text);

}  // namespace ferrox
