/*
 * Puts one error handler in place for the whole process, whatever the display connection.
 */
#include "platform/sdl/x_errors.h"

#include <X11/Xlib.h>

#include <iostream>

namespace brizolan {

namespace {
int Report(Display* display, XErrorEvent* event) {
    char text[160] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    // The cast prints the one-byte code as a number; std::dec undoes std::hex, which would stick.
    std::cerr << "brizolan: an X request failed, the game goes on: " << text << " (request "
              << static_cast<int>(event->request_code) << ", resource 0x" << std::hex
              << event->resourceid << std::dec << ")" << std::endl;
    return 0;
}
}  // namespace

void ReportFailedXRequests() {
    XSetErrorHandler(Report);
}

}  // namespace brizolan
