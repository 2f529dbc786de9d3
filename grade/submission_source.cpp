/*
 * Resolves a path the teacher gave into a student name and one .asm source, or a one-line error. A
 * folder must hold exactly one .asm file, and a file must exist and end in .asm. In either case
 * the chosen source must open and give a byte or end of file.
 */
#include "grade/submission_source.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace ferrox::grade {
namespace {

namespace fs = std::filesystem;

bool readable(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char c;
    // An empty file counts as readable: get fails but reaches end of file; a file that opens but
    // cannot be read fails both.
    return in && (in.get(c) || in.eof());
}

}  // namespace

Submission findSubmission(const std::string& path) {
    fs::path given = path;
    while (given.has_filename() == false && given.has_parent_path() && given != given.root_path())
        given = given.parent_path();  // "alice/" is the folder alice
    Submission s;
    s.path = path;
    std::error_code ec;
    if (fs::is_directory(given, ec)) {
        s.student = given.filename().string();
        std::vector<fs::path> sources;
        for (const fs::directory_entry& e : fs::directory_iterator(given, ec))
            if (e.path().extension() == ".asm" && !e.is_directory(ec)) sources.push_back(e.path());
        std::sort(sources.begin(), sources.end());
        // An error while listing the folder is reported ahead of any count of sources found so
        // far.
        if (ec) {
            s.error = "folder " + path + " cannot be read";
        } else if (sources.empty()) {
            s.error = "folder " + path + " holds no .asm file";
        } else if (sources.size() > 1) {
            s.error = "folder " + path + " holds " + std::to_string(sources.size()) +
                      " .asm files; leave only the one to grade";
        } else {
            s.source = sources[0].string();
        }
    } else {
        // The student is the file's stem, so "bob.asm" is graded as bob.
        s.student = given.stem().string();
        if (!fs::exists(given, ec))
            s.error = path + ": no such file or folder";
        else if (given.extension() != ".asm")
            s.error = path + ": not an .asm file";
        else
            s.source = given.string();
    }
    // Runs only when a source was chosen, and clears it so that source and error are not both set.
    if (s.error.empty() && !readable(s.source)) {
        s.error = s.source + " cannot be read";
        s.source.clear();
    }
    return s;
}

}  // namespace ferrox::grade
