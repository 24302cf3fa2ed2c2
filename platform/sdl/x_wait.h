#pragma once
// A sleep on the X connection itself: until a time, or until the X server sends something,
// whichever is first. SDL's own wait wakes a millisecond late or more, so a loop that keeps
// a tick's time with it has to poll for the last part of every wait.
#include <SDL.h>

#include <cstdint>
#include <memory>

namespace brizolan {

class XWait {
  public:
    // For the window's X connection; none when the window is not shown through X.
    static std::unique_ptr<XWait> For(SDL_Window* window);
    ~XWait();

    // Sends what is still buffered for the server, then sleeps for at most us
    // microseconds; at once when events are already read into Xlib's queue (a wait on the
    // connection would not see them). Answers false when the time ran out.
    bool Sleep(std::uint64_t us);

  private:
    struct Connection;
    explicit XWait(std::unique_ptr<Connection> connection);
    std::unique_ptr<Connection> connection_;
};

}  // namespace brizolan
