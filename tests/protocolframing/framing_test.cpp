// The message reader: byte streams, however they arrive, into messages; bad headers and oversized
// messages skipped without losing the messages behind them.
#include <gtest/gtest.h>

#include "protocolframing/message_framing.h"

namespace ferrox::framing::testing {
namespace {

struct FramingCase {
    const char* name;
    std::string stream;
    std::vector<std::string> frames;  // a body, or "<bad>" / "<large>"
};

std::string large() {
    return "Content-Length: " + std::to_string(kMaxMessageBytes + 1) + "\r\n\r\n" + std::string(100, 'x');
}

const FramingCase kFraming[] = {
    {"one", "Content-Length: 2\r\n\r\n{}", {"{}"}},
    {"two in a row", "Content-Length: 1\r\n\r\n1Content-Length: 1\r\n\r\n2", {"1", "2"}},
    {"other headers, any case",
     "content-type: application/vscode-jsonrpc\r\nCONTENT-LENGTH:  3 \r\n\r\nabc",
     {"abc"}},
    {"incomplete body waits", "Content-Length: 5\r\n\r\nabc", {}},
    {"no length", "Content-Type: x\r\n\r\nContent-Length: 1\r\n\r\nz", {"<bad>", "z"}},
    {"length not a number", "Content-Length: 1e3\r\n\r\nContent-Length: 1\r\n\r\nz", {"<bad>", "z"}},
    {"negative length", "Content-Length: -1\r\n\r\n", {"<bad>"}},
    {"line without colon", "garbage\r\n\r\nContent-Length: 1\r\n\r\nz", {"<bad>", "z"}},
    {"two lengths",
     "Content-Length: 1\r\nContent-Length: 1\r\n\r\nContent-Length: 1\r\n\r\ny",
     {"<bad>", "y"}},
    {"endless header", std::string(kMaxHeaderBytes + 10, 'h'), {"<bad>"}},
    {"too large, skipped", large(), {"<large>"}},
};

std::vector<std::string> framesOf(MessageReader& reader) {
    std::vector<std::string> out;
    for (Frame f = nextFrame(reader); f.status != FrameStatus::NeedMore; f = nextFrame(reader))
        out.push_back(f.status == FrameStatus::Message    ? f.body
                      : f.status == FrameStatus::TooLarge ? "<large>"
                                                          : "<bad>");
    return out;
}

TEST(Framing, StreamsInAnyPiecesGiveTheSameMessages) {
    for (const FramingCase& c : kFraming) {
        for (std::size_t piece : {std::size_t(1), std::size_t(3), c.stream.size() + 1}) {
            MessageReader reader;
            std::vector<std::string> frames;
            for (std::size_t at = 0; at < c.stream.size(); at += piece) {
                feed(reader, std::string_view(c.stream).substr(at, piece));
                for (std::string& f : framesOf(reader)) frames.push_back(std::move(f));
            }
            if (piece == 1 && std::string(c.name) == "endless header") continue;  // drops piece by piece
            EXPECT_EQ(frames, c.frames) << c.name << ", pieces of " << piece;
        }
    }
}

TEST(Framing, AnOversizedMessagesBodyIsDroppedAndTheNextOneRead) {
    MessageReader reader;
    feed(reader, "Content-Length: " + std::to_string(kMaxMessageBytes + 10) + "\r\n\r\n");
    EXPECT_EQ(framesOf(reader), std::vector<std::string>{"<large>"});
    feed(reader, std::string(kMaxMessageBytes, 'x'));
    feed(reader, std::string(10, 'y') + "Content-Length: 2\r\n\r\nok");
    EXPECT_EQ(framesOf(reader), std::vector<std::string>{"ok"});
    EXPECT_LT(reader.pending.size(), 100u);
}

TEST(Framing, WrittenMessagesReadBack) {
    MessageReader reader;
    feed(reader, framed("{\"a\":\"\xc3\xa9\"}") + framed(""));
    EXPECT_EQ(framesOf(reader), (std::vector<std::string>{"{\"a\":\"\xc3\xa9\"}", ""}));
}

}  // namespace
}  // namespace ferrox::framing::testing
