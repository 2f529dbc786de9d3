#include "formats/input_file.h"

#include <filesystem>

namespace ferrox {

bool openInputFile(std::ifstream& file, const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) return false;
    file.open(name, std::ios::binary);
    return file.is_open();
}

}  // namespace ferrox
