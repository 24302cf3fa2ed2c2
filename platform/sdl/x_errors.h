#pragma once
// Xlib's own answer to a failed X request is to print it and end the process. A request that
// fails because a window went away a moment before (another client's, or one a library made
// on a connection of its own) is no reason for the game to end: from this call on, such a
// failure is reported on the error output and the game goes on. The X server's going away
// is not such a failure; that stays as it was.
namespace brizolan {

void ReportFailedXRequests();

}  // namespace brizolan
