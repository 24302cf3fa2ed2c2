#pragma once
// A virtual X server of a test's own (Xvfb), stopped at the end of the test or when asked.
#include <string>

namespace brizolan::testing {

class VirtualScreen {
  public:
    // Starts it; Display() is empty when it did not start (the log is in DIR/xvfb.log).
    explicit VirtualScreen(const std::string& dir);
    ~VirtualScreen() { Stop(); }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    const std::string& Display() const { return display_; }
    // Ends the server, and with it every connection to it.
    void Stop();

  private:
    int pid_ = 0;
    std::string display_;
};

}  // namespace brizolan::testing
