#include "board/program_loading.h"

#include <filesystem>
#include <fstream>

#include "core/memory_map.h"
#include "formats/input_file.h"
#include "formats/object_program.h"

namespace ferrox {
namespace {

bool loadFile(Board& board, const std::string& name) {
    std::ifstream file;
    if (!openInputFile(file, name)) {
        // The board's own message, its space before the full stop included: scripts compare against it.
        board.console.out << "ERROR: Can't open object program file \"" << name << "\" .\n";
        return false;
    }
    loadObjectRecords(file, board.machine.memory);
    return true;
}

void cannotStart(Board& board) {
    board.console.out << "       Can't start ferrox\n";
    board.run.stopped = true;
}

bool opens(const std::string& name) {
    std::ifstream file;
    return openInputFile(file, name);
}

}  // namespace

bool loadObjectProgram(Board& board, const std::string& name, ObjectFile whose) {
    if (loadFile(board, name)) return true;
    if (whose == ObjectFile::MonitorImage) cannotStart(board);
    return false;
}

std::string findMonitorImage(const Settings& settings) {
    const std::string installed =
        settings.shareFolder.empty()
            ? std::string()
            : (std::filesystem::path(settings.shareFolder) / monitor::kImageFile).string();
    for (const std::string& name : {std::string(monitor::kImageFile), settings.romFile, installed})
        if (opens(name)) return name;
    return monitor::kImageFile;
}

bool loadMonitorImage(Board& board) {
    if (board.machine.monitorImage.empty()) board.machine.monitorImage = findMonitorImage(board.settings);
    return loadObjectProgram(board, board.machine.monitorImage, ObjectFile::MonitorImage);
}

}  // namespace ferrox
