// Where an installed ferrox keeps its shared files (the monitor image, board.inc, the examples):
// share/ferrox beside the bin/ folder the program runs from. Found from the program's own place, an
// installation works under any prefix, also when moved or packaged. Empty when the place is unknown.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace ferrox {

inline std::filesystem::path programFolder() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : program.parent_path();
}

inline std::string installedShareFolder() {
    const std::filesystem::path folder = programFolder();
    if (folder.empty()) return {};
    return (folder.parent_path() / "share" / "ferrox").string();
}

// The build's run folder (the monitor image, board.inc, the examples) when this program is the one
// the build made, run from where the build put it; empty for a copy anywhere else, an installed one
// included.
inline std::string buildRunFolder() {
#if defined(FERROX_BUILD_PROGRAM_FOLDER) && defined(FERROX_BUILD_RUN_FOLDER)
    std::error_code ec;
    if (std::filesystem::equivalent(programFolder(), FERROX_BUILD_PROGRAM_FOLDER, ec) &&
        std::filesystem::is_directory(FERROX_BUILD_RUN_FOLDER, ec))
        return FERROX_BUILD_RUN_FOLDER;
#endif
    return {};
}

// The folders of the two above that exist for this program, the build's run folder first.
inline std::vector<std::string> sharedFileFolders() {
    std::vector<std::string> folders;
    std::error_code ec;
    for (const std::string& folder : {buildRunFolder(), installedShareFolder()})
        if (!folder.empty() && std::filesystem::is_directory(folder, ec)) folders.push_back(folder);
    return folders;
}

}  // namespace ferrox
