// The grader's private temporary folder: one for the whole grading, under the system's temporary
// folder, with a folder of its own for the reference and each submission; removed at the end.
#pragma once

#include <string>

namespace ferrox::grade {

struct WorkFolder {
    std::string path;  // empty when it could not be made

    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
};

// A new empty folder `name` inside the work folder; its path.
std::string makeSubfolder(const WorkFolder& work, const std::string& name);

}  // namespace ferrox::grade
