#include "asm/register_names.h"

#include "asm/source_line.h"
#include "core/registers.h"

namespace ferrox::assembler {

namespace {

struct NamedCode {
    const char* name;
    uint8_t code;
};

constexpr NamedCode kTransferRegisters[] = {
    {"d", reg::D},   {"x", reg::X}, {"y", reg::Y}, {"u", reg::U},   {"s", reg::S},
    {"pc", reg::PC}, {"a", reg::A}, {"b", reg::B}, {"cc", reg::CC}, {"dp", reg::DP},
};

// Pushes go from bit 7 (PC) down to bit 0 (CC).
constexpr NamedCode kStackBits[] = {
    {"pc", 0x80}, {"y", 0x20}, {"x", 0x10}, {"dp", 0x08}, {"b", 0x04}, {"a", 0x02}, {"cc", 0x01}, {"d", 0x06},
};
constexpr uint8_t kOtherStackBit = 0x40;

constexpr NamedCode kIndexRegisters[] = {{"x", 0x00}, {"y", 0x20}, {"u", 0x40}, {"s", 0x60}};

template <std::size_t N>
std::optional<uint8_t> find(const NamedCode (&table)[N], std::string_view name) {
    const std::string key = lowercase(trim(name));
    for (const NamedCode& entry : table)
        if (key == entry.name) return entry.code;
    return std::nullopt;
}

}  // namespace

std::optional<uint8_t> transferRegister(std::string_view name) { return find(kTransferRegisters, name); }

std::optional<uint8_t> stackListBits(std::string_view name, char ownStack) {
    const std::string key = lowercase(trim(name));
    if (key.size() == 1 && (key[0] == 's' || key[0] == 'u'))
        return key[0] == ownStack ? std::nullopt : std::optional<uint8_t>(kOtherStackBit);
    return find(kStackBits, name);
}

std::optional<uint8_t> indexRegisterField(std::string_view name) { return find(kIndexRegisters, name); }

}  // namespace ferrox::assembler
