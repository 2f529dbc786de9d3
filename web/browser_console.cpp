// The board's terminal in the browser (board/terminal.h for the page): no signals and no file
// descriptors. The input is a queue of whole lines that the page fills; when the board asks for a line
// and the queue is empty, the read ends as at the end of input, which stops the run, and the flag kept
// here tells the driver (web/ferrox_web.cpp) that the board only waits: the monitor is still in its
// input loop and asks again when the run goes on.
#include "web/browser_console.h"

#include <deque>
#include <streambuf>

#include "board/terminal.h"

namespace ferrox {
namespace web {
namespace {

bool gInterruptRequested = false;
bool gInputStarved = false;

class LineQueue : public std::streambuf {
  public:
    void push(const std::string& line) { queued_.insert(queued_.end(), line.begin(), line.end()); }
    void clear() {
        queued_.clear();
        current_ = 0;
        setg(nullptr, nullptr, nullptr);
    }
    bool lineWaiting() const {
        if (gptr() < egptr() && *gptr() == '\n') return true;
        for (char c : queued_)
            if (c == '\n') return true;
        return false;
    }

  protected:
    int_type underflow() override {
        if (queued_.empty()) {
            gInputStarved = true;
            return traits_type::eof();
        }
        current_ = queued_.front();
        queued_.pop_front();
        setg(&current_, &current_, &current_ + 1);
        return traits_type::to_int_type(current_);
    }

  private:
    std::deque<char> queued_;
    char current_ = 0;
};

class OutputText : public std::streambuf {
  public:
    std::string take() {
        std::string taken;
        taken.swap(text_);
        return taken;
    }

  protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) text_.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        text_.append(s, std::size_t(n));
        return n;
    }

  private:
    std::string text_;
};

LineQueue gInput;
OutputText gOutput;

}  // namespace

std::streambuf& consoleInput() { return gInput; }
std::streambuf& consoleOutput() { return gOutput; }
void typeLine(const std::string& line) { gInput.push(line); }
void clearTypedLines() { gInput.clear(); }

bool takeInputStarved() {
    const bool starved = gInputStarved;
    gInputStarved = false;
    return starved;
}

std::string takeOutput() { return gOutput.take(); }
void requestInterrupt() { gInterruptRequested = true; }

}  // namespace web

// The page is a keyboard: a line typed while a program runs breaks in, and Ctrl-C is the ABORT key.
bool inputIsTerminal() { return true; }
bool keyWaiting() { return web::gInput.lineWaiting(); }
void catchStopSignals() {}
bool stopRequested() { return false; }

bool takeInterrupt() {
    const bool requested = web::gInterruptRequested;
    web::gInterruptRequested = false;
    return requested;
}

void resumeConsoleInput() {}

}  // namespace ferrox
