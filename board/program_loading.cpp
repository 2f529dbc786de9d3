#include "board/program_loading.h"

#include <fstream>

#include "board/monitor.h"
#include "progfiles/input_file.h"
#include "progfiles/object_program.h"

namespace ferrox {

bool loadObjectProgram(Board& board, const std::string& name) {
    std::ifstream file;
    if (!openInputFile(file, name)) {
        board.console.out << "ERROR: Can't open object program file \"" << name << "\" .\n";
        if (name == monitor::kImageFile) {
            board.console.out << "       Can't start ferrox\n";
            board.stopped = true;
        }
        return false;
    }
    loadObjectRecords(file, board.memory);
    return true;
}

}  // namespace ferrox
