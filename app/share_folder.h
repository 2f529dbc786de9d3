// Where an installed ferrox keeps its shared files (the monitor image, board.inc, the examples):
// share/ferrox beside the bin/ folder the program runs from. Found from the program's own place, an
// installation works under any prefix, also when moved or packaged. Empty when the place is unknown.
#pragma once

#include <filesystem>
#include <string>

namespace ferrox {

inline std::string installedShareFolder() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return (program.parent_path().parent_path() / "share" / "ferrox").string();
}

}  // namespace ferrox
