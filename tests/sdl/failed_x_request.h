#pragma once
// A failed X request, made apart from the tests (failed_x_request.cpp): Xlib's header
// defines names (None, Bool, Status) that GoogleTest uses, so this header does not include it.
#include <string>

struct SDL_Window;

namespace brizolan {

// Opens a connection of its own, sends an event to a window that does not exist and waits
// for the server's answer; false when no connection could be opened.
bool SendToAMissingWindow(const std::string& display);
// Sends a client message to the SDL window from a connection of its own; false when there
// was none to send it on.
bool SendToWindow(const std::string& display, SDL_Window* window);

}  // namespace brizolan
