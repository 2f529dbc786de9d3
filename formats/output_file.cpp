#include "formats/output_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace ferrox {

namespace {

namespace fs = std::filesystem;

// Where an ordinary file is written whole: the file itself, or the one a link to it leads to. Empty when
// the name is something else that exists, which is written in place.
std::string wholeFileTarget(const std::string& name) {
    std::error_code ec;
    const fs::file_status status = fs::status(name, ec);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) return {};
        if (fs::is_symlink(fs::symlink_status(name, ec))) {
            const fs::path resolved = fs::canonical(name, ec);
            return ec ? std::string() : resolved.string();
        }
        return name;
    }
    // A link that leads nowhere yet is followed by the open, as any program writing to it would.
    if (fs::is_symlink(fs::symlink_status(name, ec))) return {};
    return name;
}

// A temporary file beside `target`, made by us alone ("x": never one that exists already).
std::FILE* createTemporary(const std::string& target, std::string& temporary) {
    const fs::path path(target);
    const fs::path folder = path.parent_path();
    const std::string base = "." + path.filename().string() + ".part";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = base + (attempt ? std::to_string(attempt) : "");
        temporary = (folder / name).string();
        if (std::FILE* file = std::fopen(temporary.c_str(), "wbx")) return file;
        if (errno != EEXIST) break;
    }
    temporary.clear();
    return nullptr;
}

}  // namespace

bool namesStandardOutput(const std::string& name) { return name == "-"; }

bool openOutputFile(OutputFile& output, const std::string& name) {
    output = OutputFile{name, wholeFileTarget(name), {}, nullptr};
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    if (output.target.empty())
        output.file = std::fopen(name.c_str(), "wb");
    else
        output.file = createTemporary(output.target, output.temporary);
    return output.file != nullptr;
}

bool finishOutputFile(OutputFile& output) {
    if (!output.file) return false;
    const bool written = !std::ferror(output.file);
    const bool closed = std::fclose(output.file) == 0;
    output.file = nullptr;
    if (output.temporary.empty()) return written && closed;
    if (written && closed && std::rename(output.temporary.c_str(), output.target.c_str()) == 0) {
        output.temporary.clear();
        return true;
    }
    std::remove(output.temporary.c_str());
    output.temporary.clear();
    return false;
}

void abandonOutputFile(OutputFile& output) {
    if (output.file) std::fclose(output.file);
    output.file = nullptr;
    if (!output.temporary.empty()) std::remove(output.temporary.c_str());
    output.temporary.clear();
}

bool writeOutputFile(const std::string& name, std::string_view text) {
    OutputFile output;
    if (!openOutputFile(output, name)) return false;
    if (std::fwrite(text.data(), 1, text.size(), output.file) != text.size()) {
        abandonOutputFile(output);
        return false;
    }
    return finishOutputFile(output);
}

}  // namespace ferrox
