// The framing that the Language Server Protocol and the Debug Adapter Protocol share: each message is
// a header block ("Content-Length: N", other headers ignored, each line ended by CR LF, the block by an
// empty line) and N bytes of JSON. Everything read from a client passes through one MessageReader;
// everything written, through framed().
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ferrox::framing {

// A message longer than this is refused and its bytes skipped: a source of that size is far beyond
// what a student writes, and holding it would only risk the memory of the machine.
constexpr std::size_t kMaxMessageBytes = 32u << 20;
constexpr std::size_t kMaxHeaderBytes = 4096;

struct MessageReader {
    std::string pending;       // bytes received and not yet taken
    std::size_t taken = 0;     // how much of `pending` the messages already returned used
    std::size_t skipping = 0;  // bytes of a refused message still to come, to be dropped
};

enum class FrameStatus : unsigned char {
    Message,    // `body` holds one message
    NeedMore,   // nothing whole yet
    BadHeader,  // a header block without a valid Content-Length: dropped
    TooLarge,   // a message longer than kMaxMessageBytes: its bytes are being dropped
};

struct Frame {
    FrameStatus status = FrameStatus::NeedMore;
    std::string body;
};

void feed(MessageReader& reader, std::string_view bytes);

// The next message, or why there is none. Call until it says NeedMore.
Frame nextFrame(MessageReader& reader);

// "Content-Length: N\r\n\r\n" and the body.
std::string framed(std::string_view body);

// Writes each message framed to the file descriptor, all of it (a write cut short by a signal goes on),
// and empties the list. False when the peer is gone.
bool sendMessages(int output, std::vector<std::string>& messages);

}  // namespace ferrox::framing
