#pragma once
// The program as a native door runs it: the run's plan, then a headless run or a run in the
// window, and the player's settings written back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/display_options.h"

namespace brizolan {

// Makes the windowed application of the door's backend; not called for a headless run.
using ApplicationFactory = std::function<std::unique_ptr<Application>(const DisplayOptions&)>;
// Answers the exit status.
int RunProgram(const std::vector<std::string>& args, const ApplicationFactory& makeWindowed);

}  // namespace brizolan
