// A submission as the teacher names it: an .asm file (the student's name is the file's), or a folder
// holding exactly one (the student's name is the folder's).
#pragma once

#include <string>

namespace ferrox::grade {

struct Submission {
    std::string student;
    std::string path;    // as the teacher gave it: two students of one name in two folders differ here
    std::string source;  // the .asm file; empty when `error` says why there is none
    std::string error;   // one line: no .asm file, several, or none readable
};

Submission findSubmission(const std::string& path);

}  // namespace ferrox::grade
