#include "board/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <iostream>

namespace ferrox {
namespace {

volatile std::sig_atomic_t gStopRequested = 0;
volatile std::sig_atomic_t gInterruptRequested = 0;

extern "C" void onStopSignal(int signal) {
    if (signal == SIGINT)
        gInterruptRequested = 1;
    else
        gStopRequested = 1;
}

}  // namespace

bool inputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

bool keyWaiting() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked console read returns and the run can end
    // SIGPIPE: the console's output has gone (a closed pipe); the run ends as for a closed terminal.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaction(sig, &action, nullptr);
}

bool stopRequested() { return gStopRequested != 0; }

bool takeInterrupt() {
    const bool requested = gInterruptRequested != 0;
    gInterruptRequested = 0;
    return requested;
}

void resumeConsoleInput() {
    std::clearerr(stdin);  // the console's stream reads through stdio; the cut read left its error set
    std::cin.clear();
}

}  // namespace ferrox
