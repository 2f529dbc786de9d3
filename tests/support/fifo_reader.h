// Reads a FIFO to its end on another thread, while the code under test writes into it: a writer's
// open waits until a reader has the FIFO open.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <future>
#include <string>

namespace ferrox::testing {

inline std::future<std::string> drainFifo(const std::string& path) {
    return std::async(std::launch::async, [path] {
        std::string text;
        const int fd = ::open(path.c_str(), O_RDONLY);
        char buffer[4096];
        for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(n));
        if (fd >= 0) ::close(fd);
        return text;
    });
}

}  // namespace ferrox::testing
