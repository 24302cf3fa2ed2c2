// Apart from the tests: Xlib's header defines names (None, Bool, Status) that GoogleTest uses.
#include "sdl/failed_x_request.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace brizolan {

bool SendToAMissingWindow(const std::string& display) {
    ::Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.format = 32;
    XSendEvent(connection, 0x7FFFFF, False, 0, &event);
    // XSendEvent only queues the request; this round trip brings the server's error to Xlib's
    // process-wide handler, and the function still returns true.
    XSync(connection, False);
    XCloseDisplay(connection);
    return true;
}

bool SendToWindow(const std::string& display, SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills info, so it must be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    ::Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.format = 32;
    event.xclient.window = info.info.x11.window;
    // With an event mask of 0 the server delivers to the client that created the window, here
    // SDL's connection, whatever events it selected.
    XSendEvent(connection, info.info.x11.window, False, 0, &event);
    XSync(connection, False);
    XCloseDisplay(connection);
    return true;
}

}  // namespace brizolan
