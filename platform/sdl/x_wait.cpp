#include "platform/sdl/x_wait.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/prctl.h>

#include <cerrno>
#include <ctime>

namespace brizolan {

struct XWait::Connection {
    Display* display = nullptr;
    int fd = -1;
};

XWait::XWait(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}
XWait::~XWait() = default;

std::unique_ptr<XWait> XWait::For(SDL_Window* window) {
    if (!window) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    auto connection = std::make_unique<Connection>();
    connection->display = info.info.x11.display;
    connection->fd = ConnectionNumber(connection->display);
    if (connection->fd < 0) return nullptr;
    // The kernel may end a sleep up to this thread's timer slack late, 50 µs by default, to
    // wake it with others; the tick's time is kept to the microsecond it asks for.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    return std::unique_ptr<XWait>(new XWait(std::move(connection)));
}

bool XWait::Sleep(std::uint64_t us) {
    Display* display = connection_->display;
    XFlush(display);
    if (XEventsQueued(display, QueuedAlready) > 0) return true;
    pollfd x{connection_->fd, POLLIN, 0};
    // ppoll's timeout is in nanoseconds, where poll's is in milliseconds.
    const timespec timeout{static_cast<time_t>(us / 1000000),
                           static_cast<long>(us % 1000000 * 1000)};
    const int ready = ppoll(&x, 1, &timeout, nullptr);
    // A signal ends the wait early, as an event would: the loop looks at the time again.
    return ready > 0 || (ready < 0 && errno == EINTR);
}

}  // namespace brizolan
