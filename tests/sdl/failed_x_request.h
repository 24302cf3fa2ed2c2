#pragma once
// A failed X request, made apart from the tests (failed_x_request.cpp): Xlib's header
// defines names (None, Bool, Status) that GoogleTest uses, so this header does not include it.
#include <string>

namespace brizolan {

// Opens a connection of its own, sends an event to a window that does not exist and waits
// for the server's answer; false when no connection could be opened.
bool SendToAMissingWindow(const std::string& display);

}  // namespace brizolan
