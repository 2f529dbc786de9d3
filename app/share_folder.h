// Where an installed ferrox keeps its shared files (the monitor image, board.inc, the examples):
// share/ferrox beside the bin/ folder the program runs from, so that an installation can be moved
// or packaged for another prefix; else the folder the build was configured to install into.
#pragma once

#include <filesystem>
#include <string>

#ifndef FERROX_SHARE_FOLDER
#define FERROX_SHARE_FOLDER "/usr/local/share/ferrox"
#endif

namespace ferrox {

inline std::string installedShareFolder() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path beside = program.parent_path().parent_path() / "share" / "ferrox";
        if (std::filesystem::is_directory(beside, ec)) return beside.string();
    }
    return FERROX_SHARE_FOLDER;
}

}  // namespace ferrox
