#include "asm/exchange_formats.h"

#include <cstdio>

namespace ferrox::assembler {

namespace {

struct Run {
    unsigned address;
    std::vector<uint8_t> bytes;
};

// The written bytes in address order, cut at every gap and every 16-byte boundary.
std::vector<Run> runsOf(const std::vector<uint8_t>& image, const std::vector<bool>& written) {
    std::vector<Run> runs;
    for (unsigned address = 0; address < 0x10000; ++address) {
        if (!written[address]) continue;
        if (runs.empty() || address % 16 == 0 || runs.back().address + runs.back().bytes.size() != address)
            runs.push_back({address, {}});
        runs.back().bytes.push_back(image[address]);
    }
    return runs;
}

void appendHex(std::string& text, unsigned byte) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", byte & 0xFF);
    text += pair;
}

}  // namespace

std::string srecordText(const std::vector<uint8_t>& image, const std::vector<bool>& written,
                        std::optional<uint16_t> start) {
    std::string text;
    auto record = [&text](const char* type, unsigned address, const std::vector<uint8_t>& bytes) {
        const unsigned count = unsigned(bytes.size()) + 3;  // address, data, checksum
        unsigned sum = count + (address >> 8) + (address & 0xFF);
        text += type;
        appendHex(text, count);
        appendHex(text, address >> 8);
        appendHex(text, address);
        for (uint8_t b : bytes) {
            appendHex(text, b);
            sum += b;
        }
        appendHex(text, ~sum);
        text += '\n';
    };
    for (const Run& run : runsOf(image, written)) record("S1", run.address, run.bytes);
    record("S9", start.value_or(0), {});
    return text;
}

std::string intelHexText(const std::vector<uint8_t>& image, const std::vector<bool>& written) {
    std::string text;
    for (const Run& run : runsOf(image, written)) {
        unsigned sum = unsigned(run.bytes.size()) + (run.address >> 8) + (run.address & 0xFF);
        text += ':';
        appendHex(text, unsigned(run.bytes.size()));
        appendHex(text, run.address >> 8);
        appendHex(text, run.address);
        appendHex(text, 0);  // a data record
        for (uint8_t b : run.bytes) {
            appendHex(text, b);
            sum += b;
        }
        appendHex(text, 0x100 - (sum & 0xFF));
        text += '\n';
    }
    text += ":00000001FF\n";
    return text;
}

std::string binaryImage(const std::vector<uint8_t>& image, const std::vector<bool>& written) {
    unsigned low = 0x10000, high = 0;
    for (unsigned address = 0; address < 0x10000; ++address)
        if (written[address]) {
            if (low == 0x10000) low = address;
            high = address;
        }
    std::string bytes;
    for (unsigned address = low; address <= high && low != 0x10000; ++address)
        bytes += char(written[address] ? image[address] : 0xFF);
    return bytes;
}

}  // namespace ferrox::assembler
