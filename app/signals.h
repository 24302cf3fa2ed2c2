#pragma once
// The signals that end a run. SIGINT, SIGTERM and SIGHUP (Ctrl+C, kill, a closed terminal)
// only ask the run to end: it stops before its next tick and finishes its outputs the normal
// way. SIGPIPE and SIGXFSZ are ignored, so that a closed pipe or a file grown beyond its
// limit is a failed write with its reason instead of a silent death.
namespace brizolan {

class EndSignals {
  public:
    EndSignals();   // catches the signals
    ~EndSignals();  // and gives back the handlers there were
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;
};

// The signal that asked the run to end, or 0.
int EndSignal();

// While one lives (a message box that waits for the player), an end signal ends the process
// at once with 128 + its number: nobody may be there to close the box.
class SignalsEndAtOnce {
  public:
    SignalsEndAtOnce();
    ~SignalsEndAtOnce();
    SignalsEndAtOnce(const SignalsEndAtOnce&) = delete;
    SignalsEndAtOnce& operator=(const SignalsEndAtOnce&) = delete;
};

}  // namespace brizolan
