// Apart from the tests: Xlib's header defines names (None, Bool, Status) that GoogleTest uses.
#include "sdl/failed_x_request.h"

#include <X11/Xlib.h>

namespace brizolan {

bool SendToAMissingWindow(const std::string& display) {
    ::Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.format = 32;
    XSendEvent(connection, 0x7FFFFF, False, 0, &event);
    XSync(connection, False);
    XCloseDisplay(connection);
    return true;
}

}  // namespace brizolan
