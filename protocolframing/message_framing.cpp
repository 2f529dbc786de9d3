#include "protocolframing/message_framing.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace ferrox::framing {

namespace {

bool sameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The Content-Length of a header block (without its final empty line); npos when it has none, or one
// that is not a plain decimal number, or two.
std::size_t contentLength(std::string_view block) {
    std::size_t length = std::string_view::npos;
    while (!block.empty()) {
        const std::size_t end = block.find("\r\n");
        const std::string_view line = block.substr(0, end);
        block.remove_prefix(end == std::string_view::npos ? block.size() : end + 2);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return std::string_view::npos;
        if (!sameWord(trimmed(line.substr(0, colon)), "Content-Length")) continue;
        if (length != std::string_view::npos) return std::string_view::npos;
        const std::string_view digits = trimmed(line.substr(colon + 1));
        if (digits.empty() || digits.size() > 12) return std::string_view::npos;
        length = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') return std::string_view::npos;
            length = length * 10 + std::size_t(c - '0');
        }
    }
    return length;
}

// Drops what the returned messages used, now and then, so that `pending` does not grow for ever
// while the offsets stay cheap.
void compact(MessageReader& reader) {
    if (reader.taken == 0) return;
    if (reader.taken == reader.pending.size()) {
        reader.pending.clear();
    } else if (reader.taken > 65536 && reader.taken * 2 > reader.pending.size()) {
        reader.pending.erase(0, reader.taken);
    } else {
        return;
    }
    reader.taken = 0;
}

}  // namespace

void feed(MessageReader& reader, std::string_view bytes) {
    if (reader.skipping > 0) {
        const std::size_t dropped = std::min(reader.skipping, bytes.size());
        reader.skipping -= dropped;
        bytes.remove_prefix(dropped);
    }
    compact(reader);
    reader.pending.append(bytes);
}

Frame nextFrame(MessageReader& reader) {
    const std::string_view rest = std::string_view(reader.pending).substr(reader.taken);
    const std::size_t blockEnd = rest.find("\r\n\r\n");
    if (blockEnd == std::string_view::npos) {
        if (rest.size() <= kMaxHeaderBytes) return {};
        // No header ends within the size a header may have: drop what came, up to the last CR LF, so
        // that a header arriving behind the garbage is still read.
        const std::size_t lastBreak = rest.rfind("\r\n");
        reader.taken += lastBreak == std::string_view::npos || lastBreak == 0 ? rest.size() : lastBreak;
        compact(reader);
        return {FrameStatus::BadHeader, {}};
    }
    const std::size_t length =
        blockEnd > kMaxHeaderBytes ? std::string_view::npos : contentLength(rest.substr(0, blockEnd));
    const std::size_t bodyStart = blockEnd + 4;
    if (length == std::string_view::npos) {
        reader.taken += bodyStart;
        compact(reader);
        return {FrameStatus::BadHeader, {}};
    }
    if (length > kMaxMessageBytes) {
        const std::size_t here = std::min(length, rest.size() - bodyStart);
        reader.taken += bodyStart + here;
        reader.skipping = length - here;
        compact(reader);
        return {FrameStatus::TooLarge, {}};
    }
    if (rest.size() - bodyStart < length) return {};
    Frame frame{FrameStatus::Message, std::string(rest.substr(bodyStart, length))};
    reader.taken += bodyStart + length;
    compact(reader);
    return frame;
}

std::string framed(std::string_view body) {
    std::string text = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    text += body;
    return text;
}

bool sendMessages(int output, std::vector<std::string>& messages) {
    std::string bytes;
    for (const std::string& message : messages) bytes += framed(message);
    messages.clear();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(output, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

}  // namespace ferrox::framing
