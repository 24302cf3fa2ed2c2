#include "support/virtual_screen.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "support/fixture_data.h"

extern char** environ;

namespace brizolan::testing {

namespace {

// How long the server is given to end by itself before it is killed.
constexpr int kStopPolls = 100;  // of 50 ms: five seconds

}  // namespace

VirtualScreen::VirtualScreen(const std::string& dir) {
    const std::string number = dir + "/display", log = dir + "/xvfb.log";
    // -noreset: the server does not reset itself when its last client leaves, which would
    // refuse a client coming meanwhile (see tests/window/lib.sh). It is a child of this
    // process, so that Stop() can wait for it to remove its lock file and socket.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 3, number.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char* argv[] = {"Xvfb",        "-displayfd", "3",   "-screen",  "0",
                          "1024x768x24", "-nolisten",  "tcp", "-noreset", nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &files, nullptr, const_cast<char* const*>(argv), environ) == 0)
        pid_ = pid;
    posix_spawn_file_actions_destroy(&files);
    // Xvfb writes its display number once it takes connections.
    for (int i = 0; i < 100 && pid_ > 0 && display_.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string text = ReadText(number);
        if (!text.empty() && text.back() == '\n') display_ = ":" + text.substr(0, text.size() - 1);
        int status = 0;
        if (display_.empty() && ::waitpid(pid_, &status, WNOHANG) == pid_) pid_ = 0;
    }
}

void VirtualScreen::Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < kStopPolls && !ended; ++i) {
        ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
        // Killed, the server leaves its lock file and socket behind: they go here.
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        if (!display_.empty()) {
            const std::string n = display_.substr(1);
            std::remove(("/tmp/.X" + n + "-lock").c_str());
            std::remove(("/tmp/.X11-unix/X" + n).c_str());
        }
    }
    pid_ = 0;
}

}  // namespace brizolan::testing
