#include "asm/name_suggestion.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace ferrox::assembler {

namespace {

constexpr std::size_t kLongestSlip = 40;

char folded(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return folded(x) == folded(y); });
}

// The edit distance between two names, ignoring case, in half slips: a swap of two neighbouring letters
// costs 1, the likeliest slip; a wrong, missing or extra letter costs 2. Three rows of the table are
// kept, on the stack: names are at most kLongestSlip (+ 2) long here.
int slipCost(std::string_view a, std::string_view b) {
    std::array<int, kLongestSlip + 3> rows[3];
    const std::size_t n = a.size(), m = b.size();
    for (std::size_t j = 0; j <= m; ++j) rows[0][j] = int(2 * j);
    for (std::size_t i = 1; i <= n; ++i) {
        auto& row = rows[i % 3];
        const auto& above = rows[(i - 1) % 3];
        const auto& twoAbove = rows[(i + 1) % 3];
        row[0] = int(2 * i);
        for (std::size_t j = 1; j <= m; ++j) {
            const bool same = folded(a[i - 1]) == folded(b[j - 1]);
            row[j] = std::min({above[j] + 2, row[j - 1] + 2, above[j - 1] + (same ? 0 : 2)});
            if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) &&
                folded(a[i - 2]) == folded(b[j - 1]))
                row[j] = std::min(row[j], twoAbove[j - 2] + 1);
        }
    }
    return rows[n % 3][m];
}

}  // namespace

std::optional<std::string> closestName(std::string_view written, const std::vector<std::string>& candidates) {
    // One slip in a short name, two in a longer one; a name of one or two letters is too short to guess.
    // Names longer than anyone types get the case match only: the comparison grows with the square of
    // the length.
    const int allowed = written.size() < 3 || written.size() > kLongestSlip ? 0 : written.size() < 5 ? 2 : 4;
    int best = allowed + 1;
    const std::string* found = nullptr;
    bool tie = false;
    for (const std::string& candidate : candidates) {
        if (candidate == written) continue;
        const std::size_t longer = std::max(candidate.size(), written.size());
        const std::size_t shorter = std::min(candidate.size(), written.size());
        if (longer - shorter > std::size_t(allowed / 2)) continue;  // too far apart to be a slip
        const int cost =
            allowed == 0 ? (sameIgnoringCase(written, candidate) ? 0 : 1) : slipCost(written, candidate);
        if (cost > allowed) continue;
        if (cost < best) {
            best = cost;
            found = &candidate;
            tie = false;
        } else if (cost == best && cost > 0 && *found != candidate) {
            tie = true;
        }
    }
    if (!found || tie) return std::nullopt;
    return *found;
}

}  // namespace ferrox::assembler
