// Apart from the tests: Xlib's header defines names (None, Bool, Status) that GoogleTest uses.
#include <X11/Xlib.h>

#include <string>

namespace brizolan {

// Opens a connection of its own, sends an event to a window that does not exist and waits
// for the server's answer; false when no connection could be opened.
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
