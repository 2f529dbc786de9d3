#include "board/settings.h"

namespace ferrox {

std::optional<uint64_t> parseCount(std::string_view text) {
    if (text.empty()) return std::nullopt;
    uint64_t unit = 1;
    switch (text.back()) {
        case 'K':
        case 'k': unit = 1ull << 10; break;
        case 'M':
        case 'm': unit = 1ull << 20; break;
        case 'G':
        case 'g': unit = 1ull << 30; break;
        default: break;
    }
    if (unit != 1) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const uint64_t digit = uint64_t(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (value > UINT64_MAX / unit) return std::nullopt;
    return value * unit;
}

namespace {

// One count variable: false, with its line on `errors`, when it is set to something else.
bool readCount(const std::function<const char*(const char*)>& lookup, const char* name, uint64_t& value,
               std::string* text, std::ostream& errors) {
    const char* set = lookup(name);
    if (!set || !*set) return true;
    const std::optional<uint64_t> count = parseCount(set);
    if (!count) {
        errors << "ferrox: " << name << "=" << set
               << " is not a count (digits, with an optional K, M or G)\n";
        return false;
    }
    value = *count;
    if (text) *text = set;
    return true;
}

// FERROX_ECHO: 1 or 0, so that a typing slip is not taken silently for either.
bool readSwitch(const std::function<const char*(const char*)>& lookup, const char* name, bool& value,
                std::ostream& errors) {
    const std::string_view set = lookup(name) ? lookup(name) : "";
    if (set.empty()) return true;
    if (set != "0" && set != "1") {
        errors << "ferrox: " << name << "=" << set << " is neither 0 nor 1\n";
        return false;
    }
    value = set == "1";
    return true;
}

}  // namespace

bool readSettings(const std::function<const char*(const char*)>& lookup, Settings& settings,
                  std::ostream& errors) {
    if (const char* rom = lookup("FERROX_ROM")) settings.romFile = rom;
    return readCount(lookup, "FERROX_LOG_LIMIT", settings.logLimit, &settings.logLimitText, errors) &&
           readCount(lookup, "FERROX_MAX_STEPS", settings.maxSteps, nullptr, errors) &&
           readSwitch(lookup, "FERROX_ECHO", settings.echo, errors);
}

}  // namespace ferrox
