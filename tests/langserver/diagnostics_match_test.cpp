// The server's diagnostics are ferrox-asm's own: for the examples, the benchmark programs and a file
// with every kind of error, each file's published diagnostics, written back in ferrox-asm's form, are
// the lines ferrox-asm prints for the same file with the same options.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "asm/diagnostics.h"
#include "tests/langserver/client_session.h"

namespace ferrox::langserver::testing {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What ferrox-asm prints on standard error, line by line.
std::vector<std::string> assemblerLines(const fs::path& source, const std::vector<std::string>& folders,
                                        const ScratchFolder& out) {
    // The object and listing go to the scratch folder; only the messages on standard error are
    // compared.
    std::string command = std::string(FERROX_ASM) + " -o " + (out.path / "x.obj").string() + " -l " +
                          (out.path / "x.lst").string();
    for (const std::string& f : folders) command += " -I " + f;
    // Standard error is redirected to errors.txt, and the exit status is discarded: only the
    // printed lines matter.
    command += " " + source.string() + " 2>" + (out.path / "errors.txt").string();
    (void)std::system(command.c_str());
    std::vector<std::string> lines;
    std::istringstream text(readText(out.path / "errors.txt"));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

// The server's diagnostics of the file, in ferrox-asm's form: its own first, then each include's.
std::vector<std::string> serverLines(const fs::path& source, const std::vector<std::string>& folders) {
    // includeFolders plays the part of the -I options given to the assembler.
    ClientSession client(Json{{"includeFolders", folders}});
    client.server.lastFolders = {FERROX_RUN_FOLDER};  // as the build's own ferrox-asm searches last
    client.open(source.string(), readText(source));
    std::vector<std::string> lines;
    // Each diagnostic is rebuilt as the assembler's record: the path from the URI, the zero-based
    // line plus one, severity 1 as Error and any other as Warning.
    for (const auto& [uri, list] : client.diagnostics())
        for (const Json& d : list)
            lines.push_back(assembler::formatDiagnostic(
                {pathOfUri(uri), d["range"]["start"]["line"].get<int>() + 1,
                 d["severity"] == 1 ? assembler::Severity::Error : assembler::Severity::Warning,
                 d["message"].get<std::string>()}));
    return lines;
}

// A stable sort on the text before the first colon, the file's path, groups each file's lines
// while keeping their order within it, so the two sides match whichever file each reports first.
std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return a.substr(0, a.find(':')) < b.substr(0, b.find(':'));
    });
    return lines;
}

void expectSameDiagnostics(const fs::path& source, const std::vector<std::string>& folders) {
    ScratchFolder out;
    // Both sides are sorted the same way, so only the order of files, not of messages within a
    // file, may differ.
    const std::vector<std::string> expected = sorted(assemblerLines(source, folders, out));
    EXPECT_EQ(sorted(serverLines(source, folders)), expected) << source;
}

const fs::path kSource = FERROX_SOURCE_FOLDER;
const std::string kRom = (kSource / "rom").string();

// Every .asm in the examples folder, assembled with the rom folder as its include folder.
TEST(DiagnosticsMatchTheAssembler, OnTheExamples) {
    for (const auto& entry : fs::directory_iterator(kSource / "examples"))
        if (entry.path().extension() == ".asm") expectSameDiagnostics(entry.path(), {kRom});
}

TEST(DiagnosticsMatchTheAssembler, OnTheBenchmarkPrograms) {
    for (const auto& entry : fs::directory_iterator(kSource / "bench" / "programs"))
        if (entry.path().extension() == ".asm") expectSameDiagnostics(entry.path(), {kRom});
}

TEST(DiagnosticsMatchTheAssembler, OnAFileWithEveryKindOfError) {
    const fs::path file = kSource / "tests" / "langserver" / "every_error.asm";
    ScratchFolder out;
    // Guards the test itself: were the file to stop producing errors, two empty lists would match
    // and prove nothing.
    EXPECT_GE(assemblerLines(file, {kRom}, out).size(), 50u);  // the file still holds what it says
    expectSameDiagnostics(file, {kRom});
}

TEST(DiagnosticsMatchTheAssembler, WithWarningsAsErrorsAndTheTwoPassConventions) {
    ScratchFolder folder;
    // The warnings-as-errors setting turns every warning here into an error, so each diagnostic
    // must come with severity 1.
    const std::string source = folder.write("w.asm", " org $1000\n lda #300\n fcb 2+3*4*13\n lda <$2000\n");
    // The settings as9 and warnings "error" stand for --as9 and -W error on the command line
    // below.
    ClientSession client(Json{{"as9", true}, {"warnings", "error"}});
    client.open(source, readText(source));
    std::vector<std::string> lines;
    const Json published = client.diagnostics()[uriOfPath(source)];
    // Each published diagnostic becomes "line severity message", with the zero-based line plus
    // one.
    for (const Json& d : published)
        lines.push_back(std::to_string(d["range"]["start"]["line"].get<int>() + 1) + " " +
                        std::to_string(d["severity"].get<int>()) + " " + d["message"].get<std::string>());
    ScratchFolder out;
    const std::string command = std::string(FERROX_ASM) + " --as9 -W error -o " +
                                (out.path / "x.obj").string() + " -l " + (out.path / "x.lst").string() + " " +
                                source + " 2>" + (out.path / "e.txt").string();
    (void)std::system(command.c_str());
    std::vector<std::string> expected;
    std::istringstream text(readText(out.path / "e.txt"));
    for (std::string line; std::getline(text, line);) {
        // The search for a starts past the source's path, so colons inside the path are skipped; 9
        // is the length of ": error: ". For example, "<path>:2: error: msg" becomes "2 1 msg".
        const std::size_t a = line.find(':', source.size()), b = line.find(": error: ");
        // Every line must be an error, since -W error promotes each warning.
        ASSERT_NE(b, std::string::npos) << line;
        expected.push_back(line.substr(a + 1, b - a - 1) + " 1 " + line.substr(b + 9));
    }
    EXPECT_EQ(lines, expected);
    // Checked on its own as well, since two empty lists would otherwise pass.
    EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
}  // namespace ferrox::langserver::testing
