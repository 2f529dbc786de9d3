/*
 * Locates each tool by trying ownFolder, then buildFolder, and accepting the first regular file
 * the user may execute. ferrox and ferrox-asm are required; ferrox-trace is looked for only when
 * tracing.
 */
#include "grade/tool_paths.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

namespace ferrox::grade {
namespace {

bool runnable(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

bool find(const std::vector<std::string>& folders, const std::string& name, std::string& found,
          std::string& error) {
    std::string places;
    for (const std::string& folder : folders) {
        // An empty buildFolder is skipped and left out of the error's list of places.
        if (folder.empty()) continue;
        const std::filesystem::path file = std::filesystem::path(folder) / name;
        if (runnable(file)) {
            found = file.string();
            return true;
        }
        places += (places.empty() ? "" : ", ") + folder;
    }
    // e.g. "cannot find ferrox-asm (looked in bin, build)".
    error = "cannot find " + name + " (looked in " + (places.empty() ? "no folder" : places) + ")";
    return false;
}

}  // namespace

std::optional<ToolPaths> findTools(const std::string& ownFolder, const std::string& buildFolder,
                                   bool withTrace, std::string& error) {
    const std::vector<std::string> folders = {ownFolder, buildFolder};
    ToolPaths tools;
    // Stops at the first missing tool, so error names only that one.
    if (!find(folders, "ferrox", tools.ferrox, error) || !find(folders, "ferrox-asm", tools.assembler, error))
        return std::nullopt;
    if (withTrace && !find(folders, "ferrox-trace", tools.trace, error)) return std::nullopt;
    return tools;
}

}  // namespace ferrox::grade
