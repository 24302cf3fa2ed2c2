#include "support/virtual_screen.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/fixture_data.h"

namespace brizolan::testing {

VirtualScreen::VirtualScreen(const std::string& dir) {
    const std::string number = dir + "/display", pid = dir + "/xvfb.pid";
    // -noreset: the server does not reset itself when its last client leaves, which would
    // refuse a client coming meanwhile (see tests/window/lib.sh).
    std::system(("Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>'" + number +
                 "' 2>'" + dir + "/xvfb.log' & echo $! >'" + pid + "'")
                    .c_str());
    pid_ = std::atoi(ReadText(pid).c_str());
    // Xvfb writes its display number once it takes connections.
    for (int i = 0; i < 100 && display_.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string text = ReadText(number);
        if (!text.empty() && text.back() == '\n') display_ = ":" + text.substr(0, text.size() - 1);
    }
}

void VirtualScreen::Stop() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    pid_ = 0;
}

}  // namespace brizolan::testing
