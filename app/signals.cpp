#include "app/signals.h"

#include <atomic>

#include "platform/port.h"

namespace brizolan {

namespace {

// Set from a signal handler, or on Windows from the system's thread: lock-free atomics are
// safe in both.
std::atomic<int> endSignal = 0;
std::atomic<bool> endAtOnce = false;

extern "C" void OnEndSignal(int signal);
extern "C" void OnEndSignal(int signal) {
    if (endAtOnce) EndProcessNow(128 + signal);
    endSignal = signal;
}

}  // namespace

EndSignals::EndSignals() {
    endSignal = 0;
    endAtOnce = false;
    CatchEndSignals(OnEndSignal);
}

EndSignals::~EndSignals() {
    StopEndSignals();
}

int EndSignal() {
    return endSignal;
}

SignalsEndAtOnce::SignalsEndAtOnce() {
    endAtOnce = true;
}

SignalsEndAtOnce::~SignalsEndAtOnce() {
    endAtOnce = false;
}

}  // namespace brizolan
