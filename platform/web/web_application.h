#pragma once
// The browser backend: the frame in a canvas, sound through Web Audio, the keyboard and the
// gamepads of the page. Only platform/web/ sees Emscripten.
#include <memory>

#include "platform/application.h"
#include "platform/display_options.h"

namespace brizolan {

class WebApplication : public Application {
  public:
    // Shows the last frame presented since the previous call: the browser shows one picture
    // per frame of its own, however many ticks ran in it. Called at the end of each.
    virtual void ShowFrame() = 0;
};

std::unique_ptr<WebApplication> MakeWebApplication(const DisplayOptions& options);

}  // namespace brizolan
