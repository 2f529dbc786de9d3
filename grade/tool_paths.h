// The programs the grader runs: ferrox, ferrox-asm and ferrox-trace, found beside ferrox-grade itself
// (an installation's bin/, or the build's folder), else where the build put them when this
// ferrox-grade is the build's own.
#pragma once

#include <optional>
#include <string>

namespace ferrox::grade {

struct ToolPaths {
    std::string ferrox;
    std::string assembler;
    std::string trace;
};

// `ownFolder`: the folder ferrox-grade runs from; `buildFolder`: the build's, or empty. Nothing, with
// `error` naming the missing program and where it was looked for, when ferrox or ferrox-asm is not
// found; ferrox-trace is looked for only when `withTrace`.
std::optional<ToolPaths> findTools(const std::string& ownFolder, const std::string& buildFolder,
                                   bool withTrace, std::string& error);

}  // namespace ferrox::grade
