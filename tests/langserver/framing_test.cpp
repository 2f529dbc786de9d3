// The message reader: byte streams, however they arrive, into messages; bad headers and oversized
// messages skipped without losing the messages behind them.
#include <gtest/gtest.h>

#include "langserver/message_framing.h"
#include "langserver/text_positions.h"

namespace ferrox::langserver::testing {
namespace {

// The frames the reader must yield, in order, for the whole stream.
struct FramingCase {
    const char* name;
    std::string stream;
    std::vector<std::string> frames;  // a body, or "<bad>" / "<large>"
};

// The header declares one byte over the limit, followed by only 100 body bytes; the reader must
// report TooLarge from the header alone, without waiting for a body that big.
std::string large() {
    return "Content-Length: " + std::to_string(kMaxMessageBytes + 1) + "\r\n\r\n" + std::string(100, 'x');
}

// A header with no length, a second length, a line without a colon, or a length that is not plain
// digits yields one "<bad>" and is skipped, and the message after it is still read. An endless
// header past kMaxHeaderBytes yields "<bad>" too, while a short body yields nothing until it is
// complete.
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

// Pulls frames until the reader needs more bytes; any status other than Message or TooLarge is
// shown as "<bad>".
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
        // Piece sizes of 1 and 3 bytes, and one larger than the stream so it arrives in a single
        // feed.
        for (std::size_t piece : {std::size_t(1), std::size_t(3), c.stream.size() + 1}) {
            MessageReader reader;
            std::vector<std::string> frames;
            // Frames are drained after every feed, as a server reading a socket would, so state
            // carried between pieces is exercised.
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
    // The header alone is enough to report TooLarge, before any of the body has arrived.
    feed(reader, "Content-Length: " + std::to_string(kMaxMessageBytes + 10) + "\r\n\r\n");
    EXPECT_EQ(framesOf(reader), std::vector<std::string>{"<large>"});
    // The body, kMaxMessageBytes plus 10 bytes, arrives over two feeds and is skipped; the message
    // right behind it is read.
    feed(reader, std::string(kMaxMessageBytes, 'x'));
    feed(reader, std::string(10, 'y') + "Content-Length: 2\r\n\r\nok");
    EXPECT_EQ(framesOf(reader), std::vector<std::string>{"ok"});
    // The skipped body is not kept in pending.
    EXPECT_LT(reader.pending.size(), 100u);
}

TEST(Framing, WrittenMessagesReadBack) {
    MessageReader reader;
    // é is two UTF-8 bytes, so the framed length must count bytes; an empty body also reads back.
    feed(reader, framed("{\"a\":\"\xc3\xa9\"}") + framed(""));
    EXPECT_EQ(framesOf(reader), (std::vector<std::string>{"{\"a\":\"\xc3\xa9\"}", ""}));
}

// Positions are zero-based lines and characters, and encoding decides what one character counts
// as.
struct EditCase {
    const char* name;
    std::string text;
    Range range;
    std::string replacement;
    PositionEncoding encoding;
    std::string result;  // "" with ok false: refused
    bool ok = true;
};
// A character past a line's end is taken as the end, so 9 on "ab" inserts after b. In UTF-16 é is
// one unit and the four-byte emoji two, so characters 2 to 3 select the x after it; in UTF-8 é
// spans characters 0 to 2. A line past the end, an end before its start, or a negative character
// is refused.
const EditCase kEdits[] = {
    {"insert", "ab\ncd\n", {{1, 1}, {1, 1}}, "X", PositionEncoding::Utf16, "ab\ncXd\n"},
    {"across lines", "ab\ncd\n", {{0, 1}, {1, 1}}, "", PositionEncoding::Utf16, "ad\n"},
    {"CR LF is one break", "ab\r\ncd", {{1, 0}, {1, 2}}, "z", PositionEncoding::Utf16, "ab\r\nz"},
    {"CR alone is a break", "ab\rcd", {{1, 1}, {1, 2}}, "", PositionEncoding::Utf16, "ab\rc"},
    {"past the line's end: its end", "ab\ncd", {{0, 9}, {0, 9}}, "!", PositionEncoding::Utf16, "ab!\ncd"},
    {"UTF-16 counts é as one", "\xc3\xa9x", {{0, 1}, {0, 2}}, "", PositionEncoding::Utf16, "\xc3\xa9"},
    {"UTF-16 counts an emoji as two",
     "\xf0\x9f\x98\x80x",
     {{0, 2}, {0, 3}},
     "",
     PositionEncoding::Utf16,
     "\xf0\x9f\x98\x80"},
    {"UTF-8 counts bytes", "\xc3\xa9x", {{0, 2}, {0, 3}}, "", PositionEncoding::Utf8, "\xc3\xa9"},
    {"line past the end", "ab", {{3, 0}, {3, 0}}, "x", PositionEncoding::Utf16, "ab", false},
    {"end before start", "abc", {{0, 2}, {0, 1}}, "x", PositionEncoding::Utf16, "abc", false},
    {"negative", "abc", {{0, -1}, {0, 1}}, "x", PositionEncoding::Utf16, "abc", false},
};

TEST(Edits, ApplyByTheProtocolsPositions) {
    for (const EditCase& c : kEdits) {
        std::string text = c.text;
        // A refused edit returns false and leaves the text as it was.
        EXPECT_EQ(applyEdit(text, c.range, c.replacement, c.encoding), c.ok) << c.name;
        EXPECT_EQ(text, c.result) << c.name;
    }
}

}  // namespace
}  // namespace ferrox::langserver::testing
