#include "asm/name_suggestion.h"

#include <algorithm>
#include <cctype>

namespace ferrox::assembler {

namespace {

char folded(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

// The edit distance between two names, ignoring case, in half slips: a swap of two neighbouring letters
// costs 1, the likeliest slip; a wrong, missing or extra letter costs 2.
int slipCost(std::string_view a, std::string_view b) {
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = int(2 * i);
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = int(2 * j);
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            const bool same = folded(a[i - 1]) == folded(b[j - 1]);
            d[i][j] = std::min({d[i - 1][j] + 2, d[i][j - 1] + 2, d[i - 1][j - 1] + (same ? 0 : 2)});
            if (i > 1 && j > 1 && folded(a[i - 1]) == folded(b[j - 2]) &&
                folded(a[i - 2]) == folded(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m];
}

}  // namespace

std::optional<std::string> closestName(std::string_view written, const std::vector<std::string>& candidates) {
    // One slip in a short name, two in a longer one; a name of one or two letters is too short to guess.
    const int allowed = written.size() < 3 ? 0 : written.size() < 5 ? 2 : 4;
    int best = allowed + 1;
    const std::string* found = nullptr;
    bool tie = false;
    for (const std::string& candidate : candidates) {
        if (candidate == written) continue;
        const std::size_t longer = std::max(candidate.size(), written.size());
        const std::size_t shorter = std::min(candidate.size(), written.size());
        if (longer - shorter > std::size_t(allowed / 2)) continue;  // too far apart to be a slip
        const int cost = slipCost(written, candidate);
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
