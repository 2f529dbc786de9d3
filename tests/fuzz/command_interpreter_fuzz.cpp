// The console command interpreter on arbitrary console input: lines go in as the monitor asks for them,
// bytes come out in the receive buffer and text on the console. Nothing may crash, the bridge's cursor
// and the published receive pointer stay together inside the receive buffer, a forwarded line ends in
// CR LF there, and memory outside the receive buffer, its pointer, the I/O cells and the user area is
// never touched.
//
// Files: every name given to S is taken inside a private temporary folder (its '/' become '_'), made
// for each input with a small program, its listing and watch list, so S, L and g run for real without
// reaching any other file. R reloads kernrom.obj from the current folder (read only).
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "board/board.h"
#include "board/command_interpreter.h"
#include "board/console_bridge.h"
#include "core/memory_map.h"
#include "fuzz_check.h"

namespace {

using namespace ferrox;
namespace fs = std::filesystem;

struct PrivateFolder {
    std::string path;
    PrivateFolder() {
        std::string pattern = "/tmp/ferroxfuzzXXXXXX";  // no '.': the log's base name is cut at the first
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
        write("prog.obj",
              "@1000 8e100fbdff068621bdff00bdff0f39684e\n@1010 656c6c6f000000000000000000000000ef\n");
        write("prog.lst",
              "    1        1000 8e 100f   ldx #$100f\n*   2        1003\n    3        1003 bd ff06\n");
        write("prog.lim", "1000\n0012\n\n8000\n");
    }
    ~PrivateFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path + "/" + name, std::ios::binary) << text;
    }
};

// S NAME becomes S FOLDER/NAME, with no other way out of the folder.
std::string confineFileName(const std::string& line, const PrivateFolder& folder) {
    const std::vector<std::string> tokens = splitTokens(line);
    if (tokens[0] != "S" || tokens[1].empty()) return line;
    std::string name = tokens[1];
    for (char& c : name)
        if (c == '/') c = '_';
    return "S " + folder.path + "/" + name + "\n";
}

bool inReceiveBuffer(uint16_t a) {
    return a >= monitor::kReceiveBufferStart && a < monitor::kReceiveBufferEnd;
}

// Memory the interpreter and the bridge may write: the receive buffer, its pointer, the I/O cells, the
// user area (C, S).
bool writable(std::size_t a) {
    return inReceiveBuffer(uint16_t(a)) || a == 0x0012 || a == 0x0013 || a == monitor::kStatusCell ||
           (a >= monitor::kUserAreaStart && a <= monitor::kUserAreaEnd);
}

bool forwarded(const std::vector<std::string>& t) {
    const std::string& c = t[0];
    if (c == "Q" || c == "?" || c == "R" || c == "C" || c == "L" || c == "S") return false;
    if (c == "s" && !t[1].empty()) return false;
    if (c == "g" && t[1].empty()) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const PrivateFolder folder;  // made anew for each input, and gone after it
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream output;
    auto board = std::make_unique<Board>(Console{input, output, false});
    Board& b = *board;
    b.machine.cpu.console = &output;
    write16(b.machine.cpu, monitor::kReceivePointer, monitor::kReceiveBufferStart);
    const Memory before = b.machine.memory;
    bool resetSeen = false;

    for (int result = 1; result != 0 && !b.run.stopped;) {
        if (b.bridge.inputMode == ConsoleInputMode::ObjectText) {
            result = serveConsoleHooks(b, monitor::kInputWait);  // the object text, copied as typed
        } else {
            serveConsoleHooks(b, monitor::kCharacterOut);  // the prompt: a command line is due
            std::string line;
            if (!readConsoleLine(b.console, line)) break;
            b.bridge.inputMode = ConsoleInputMode::Idle;
            line = confineFileName(line, folder);
            const std::vector<std::string> tokens = splitTokens(line);
            resetSeen = resetSeen || tokens[0] == "R";
            result = interpretCommandLine(b, line);
            if (result != 0 && forwarded(tokens)) {
                FUZZ_CHECK(read8(b.machine.cpu, uint16_t(b.bridge.receiveCursor - 1)) == '\n' ||
                           b.bridge.receiveCursor == monitor::kReceiveBufferStart);
                FUZZ_CHECK(b.bridge.receiveCursor != monitor::kReceiveBufferStart ||
                           read8(b.machine.cpu, monitor::kReceiveBufferEnd - 1) == '\n');
            }
        }
        serveConsoleHooks(b, monitor::kUserProgramEnd);
        if (!resetSeen) {
            FUZZ_CHECK(b.bridge.receiveCursor == read16(b.machine.cpu, monitor::kReceivePointer));
            FUZZ_CHECK(inReceiveBuffer(b.bridge.receiveCursor));
        }
    }
    closeLog(b.trace.log);
    if (!resetSeen)
        for (std::size_t a = 0; a < b.machine.memory.bytes.size(); ++a)
            if (!writable(a)) FUZZ_CHECK(b.machine.memory.bytes[a] == before.bytes[a]);
    return 0;
}
