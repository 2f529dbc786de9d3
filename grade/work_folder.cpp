/*
 * Makes one private temporary folder at construction and removes it and all it holds at
 * destruction. makeSubfolder makes fresh folders inside it, so the paths it returns are valid only
 * while the WorkFolder lives.
 */
#include "grade/work_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace ferrox::grade {

WorkFolder::WorkFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "ferrox-grade-XXXXXX").string();
    // mkdtemp writes the random name over the trailing XXXXXX in place, hence the mutable string;
    // if either step fails, path stays empty.
    if (!ec && ::mkdtemp(pattern.data())) path = pattern;  // mkdtemp: a fresh folder only this user may enter
}

WorkFolder::~WorkFolder() {
    std::error_code ignored;
    // An empty path means construction failed, so there is nothing to remove.
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

std::string makeSubfolder(const WorkFolder& work, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(work.path) / name;
    std::error_code ignored;
    // Removing first makes a reused name start empty; errors are swallowed on both calls, so the
    // returned path may not exist.
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    return folder.string();
}

}  // namespace ferrox::grade
