/*
 * Builds one line of a 30-column progress bar with the done count right-aligned under the total's
 * width.
 */
#include "grade/progress_bar.h"

namespace ferrox::grade {

std::string progressLine(std::size_t done, std::size_t total) {
    constexpr std::size_t kWidth = 30;
    // A zero total shows a full bar instead of dividing by zero; e.g. 5 of 12 fills 150/12 = 12
    // columns.
    const std::size_t filled = total ? done * kWidth / total : kWidth;
    const std::string count = std::to_string(total);
    std::string shown = std::to_string(done);
    // Pads done to the total's digit count, e.g. " 5/12".
    shown = std::string(count.size() - std::min(count.size(), shown.size()), ' ') + shown;
    return "[" + std::string(filled, '#') + std::string(kWidth - filled, '.') + "] " + shown + "/" + count +
           " graded";
}

}  // namespace ferrox::grade
