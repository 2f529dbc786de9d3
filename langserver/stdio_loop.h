// ferrox-asm --lsp: the server on standard input and output. One thread: it waits for input or for the
// time the next diagnostics are due, whichever comes first.
#pragma once

#include <string>
#include <vector>

namespace ferrox::langserver {

// Runs until the client sends exit or closes the input; returns the exit status. `lastFolders`: where
// INCLUDE looks after every -I (the run folder, share/ferrox), as for ferrox-asm.
int runStdioServer(int input, int output, const std::vector<std::string>& lastFolders);

}  // namespace ferrox::langserver
