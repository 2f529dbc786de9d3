#include "board/line_editor.h"

#include <histedit.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <iostream>
#include <streambuf>

namespace ferrox {
namespace {

constexpr int kHistoryLines = 1000;

// Standard output with the start of an unfinished line held back (see line_editor.h).
struct HeldOutput final : std::streambuf {
    std::streambuf* target = nullptr;
    std::string held;

    void release() {
        if (held.empty()) return;
        target->sputn(held.data(), std::streamsize(held.size()));
        held.clear();
    }

  protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return 0;
        held.push_back(char(c));
        if (c == '\n') release();
        return c;
    }
    std::streamsize xsputn(const char* text, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i) overflow(uint8_t(text[i]));
        return n;
    }
    int sync() override { return target->pubsync(); }
};

struct Editor {
    EditLine* line = nullptr;
    History* history = nullptr;
    HeldOutput output;
    std::string prompt;
    std::string historyFile;
};

Editor* gEditor = nullptr;

char* promptText(EditLine*) { return gEditor->prompt.data(); }

// The keyboard read by hand: a signal ends the read at once (libedit's own read would try again), so
// that Ctrl-C and the stop signals reach the board. Multibyte characters are put together as typed.
int readCharacter(EditLine*, wchar_t* c) {
    std::mbstate_t state{};
    for (;;) {
        char byte = 0;
        const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
        if (n == 0) return 0;
        if (n < 0) return -1;
        const std::size_t r = std::mbrtowc(c, &byte, 1, &state);
        if (r == std::size_t(-2)) continue;
        if (r == std::size_t(-1)) *c = wchar_t(uint8_t(byte));
        return 1;
    }
}

std::string historyFileName() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.ferrox_history" : std::string();
}

}  // namespace

bool startLineEditing() {
    if (gEditor) return true;
    auto* editor = new Editor;
    editor->line = el_init("ferrox", stdin, stdout, stderr);
    if (!editor->line) {
        delete editor;
        return false;
    }
    gEditor = editor;
    el_set(editor->line, EL_EDITOR, "emacs");
    el_set(editor->line, EL_PROMPT, promptText);
    el_set(editor->line, EL_GETCFN, readCharacter);
    HistEvent event;
    editor->history = history_init();
    history(editor->history, &event, H_SETSIZE, kHistoryLines);
    history(editor->history, &event, H_SETUNIQUE, 1);
    el_set(editor->line, EL_HIST, history, editor->history);
    el_source(editor->line, nullptr);  // the user's ~/.editrc, as every libedit program reads it
    editor->historyFile = historyFileName();
    if (!editor->historyFile.empty()) history(editor->history, &event, H_LOAD, editor->historyFile.c_str());
    std::cout.flush();
    editor->output.target = std::cout.rdbuf();
    std::cout.rdbuf(&editor->output);
    return true;
}

void stopLineEditing() {
    if (!gEditor) return;
    gEditor->output.release();
    std::cout.rdbuf(gEditor->output.target);
    std::cout.flush();
    el_end(gEditor->line);
    history_end(gEditor->history);
    delete gEditor;
    gEditor = nullptr;
}

bool readEditedLine(std::string& line, std::size_t limit) {
    line.clear();
    if (!gEditor) return false;
    // What is held is the start of the line the cursor stands on: libedit prints it as its prompt.
    gEditor->prompt = std::move(gEditor->output.held);
    gEditor->output.held.clear();
    std::cout.flush();
    std::fflush(stdout);
    int count = 0;
    const char* typed = el_gets(gEditor->line, &count);
    if (!typed || count <= 0) {
        if (count == 0) std::fputs("\n", stdout);  // Ctrl-D: the run ends on a line of its own
        std::fflush(stdout);
        return false;
    }
    line.assign(typed, std::size_t(count));
    if (line.size() > limit) line.resize(limit);
    std::string entry = line;
    while (!entry.empty() && (entry.back() == '\n' || entry.back() == '\r')) entry.pop_back();
    if (!entry.empty()) {
        HistEvent event;
        history(gEditor->history, &event, H_ENTER, entry.c_str());
        if (!gEditor->historyFile.empty())
            history(gEditor->history, &event, H_SAVE, gEditor->historyFile.c_str());
    }
    return true;
}

void releaseHeldOutput() {
    if (gEditor) gEditor->output.release();
}

}  // namespace ferrox
