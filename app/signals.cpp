#include "app/signals.h"

#include <signal.h>
#include <unistd.h>

namespace brizolan {

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};

volatile sig_atomic_t endSignal = 0;
volatile sig_atomic_t endAtOnce = 0;

struct sigaction previous[sizeof kEndSignals / sizeof *kEndSignals +
                          sizeof kIgnoredSignals / sizeof *kIgnoredSignals];

extern "C" void OnEndSignal(int signal);
extern "C" void OnEndSignal(int signal) {
    if (endAtOnce) ::_exit(128 + signal);
    endSignal = signal;
}

}  // namespace

EndSignals::EndSignals() {
    endSignal = 0;
    endAtOnce = 0;
    int i = 0;
    struct sigaction catcher {};
    catcher.sa_handler = OnEndSignal;
    sigemptyset(&catcher.sa_mask);
    for (int s : kEndSignals) ::sigaction(s, &catcher, &previous[i++]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int s : kIgnoredSignals) ::sigaction(s, &ignore, &previous[i++]);
}

EndSignals::~EndSignals() {
    int i = 0;
    for (int s : kEndSignals) ::sigaction(s, &previous[i++], nullptr);
    for (int s : kIgnoredSignals) ::sigaction(s, &previous[i++], nullptr);
}

int EndSignal() {
    return endSignal;
}

SignalsEndAtOnce::SignalsEndAtOnce() {
    endAtOnce = 1;
}

SignalsEndAtOnce::~SignalsEndAtOnce() {
    endAtOnce = 0;
}

}  // namespace brizolan
