#include "board/program_loading.h"

#include <filesystem>
#include <fstream>

#include "board/exit_status.h"
#include "board/program_guard.h"
#include "core/hex_text.h"
#include "core/memory_map.h"
#include "formats/input_file.h"
#include "formats/object_program.h"

namespace ferrox {
namespace {

LoadResult loadFile(Board& board, const std::string& name, ObjectFile whose) {
    std::ifstream file;
    if (!openInputFile(file, name)) {
        // The board's own message, its space before the full stop included: scripts compare against it.
        board.console.out << "ERROR: Can't open object program file \"" << name << "\" .\n";
        return LoadResult::NotOpened;
    }
    if (whose == ObjectFile::UserProgram) {
        if (const auto below = firstAddressBelow(file, monitor::kUserAreaStart)) {
            board.console.out << "ERROR: \"" << name << "\" not loaded: it has bytes at "
                              << hex::text(*below, 4)
                              << ", in the monitor's memory 0000-0fff (put it at 1000 or above with ORG).\n";
            return LoadResult::Refused;
        }
        file.clear();
        file.seekg(0);
    }
    AddressSet written, filling;
    loadObjectRecords(file, board.machine.memory, &written, &filling);
    if (whose == ObjectFile::UserProgram) {
        // A record's filling is no code of the program: a program that runs on past its last instruction
        // is stopped there, not after the zeros that follow it.
        addProgramCode(board, written & ~filling);
        return LoadResult::Loaded;
    }
    // A monitor image that starts nothing (empty, or text without a record) would leave the board
    // running through zero memory, deaf to Q.
    if (!written[monitor::kColdStart] && !written[monitor::kResetVector]) {
        board.console.out << "ERROR: \"" << name << "\" holds no monitor: no record loads its cold start ("
                          << hex::text(monitor::kColdStart, 4) << ") or its reset vector ("
                          << hex::text(monitor::kResetVector, 4) << ").\n";
        return LoadResult::Refused;
    }
    setMonitorCode(board, written);
    return LoadResult::Loaded;
}

void cannotStart(Board& board) {
    board.console.out << "       Can't start ferrox\n";
    board.run.stopped = true;
    board.run.exitStatus = exit_status::kNoMonitorImage;
}

bool opens(const std::string& name) {
    std::ifstream file;
    return openInputFile(file, name);
}

}  // namespace

LoadResult loadObjectProgram(Board& board, const std::string& name, ObjectFile whose) {
    const LoadResult result = loadFile(board, name, whose);
    if (result != LoadResult::Loaded && whose == ObjectFile::MonitorImage) cannotStart(board);
    return result;
}

std::vector<std::string> monitorImagePlaces(const Settings& settings) {
    std::vector<std::string> places = {monitor::kImageFile};
    if (!settings.romFile.empty()) places.push_back(settings.romFile);
    for (const std::string& folder : settings.sharedFolders)
        places.push_back((std::filesystem::path(folder) / monitor::kImageFile).string());
    return places;
}

std::optional<std::string> locateMonitorImage(const Settings& settings) {
    for (const std::string& name : monitorImagePlaces(settings))
        if (opens(name)) return name;
    return std::nullopt;
}

std::string findMonitorImage(const Settings& settings) {
    return locateMonitorImage(settings).value_or(monitor::kImageFile);
}

std::string monitorImageSearchLine(const Settings& settings) {
    std::string line = "ferrox: no monitor image; looked in order for";
    // The current folder's file is named as a path, so that the line reads as the folder it is.
    for (const std::string& place : monitorImagePlaces(settings))
        line += " " + (place == monitor::kImageFile ? "./" + place : place) + ",";
    line.back() = '\n';
    return line;
}

bool loadMonitorImage(Board& board) {
    if (board.machine.monitorImage.empty()) board.machine.monitorImage = findMonitorImage(board.settings);
    return loadObjectProgram(board, board.machine.monitorImage, ObjectFile::MonitorImage) ==
           LoadResult::Loaded;
}

}  // namespace ferrox
