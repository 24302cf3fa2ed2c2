#pragma once
// The SDL backend as a module of its own (brizolan-sdl.so), which the program opens when it
// makes a window: a run without one, as every headless run, then loads neither SDL nor the
// libraries of the window systems and sound servers that SDL brings (some fifty, a good
// part of a headless start). The module holds the backend and links SDL; its one entry
// makes the application, as MakeSdlApplication does.
#include "platform/application.h"
#include "platform/display_options.h"

namespace brizolan {

inline constexpr const char* kSdlModuleFile = "brizolan-sdl.so";
inline constexpr const char* kSdlModuleEntry = "brizolan_make_sdl_application";
// Throws what making the application throws; the caller owns what it answers.
using SdlModuleEntry = Application* (*)(const DisplayOptions& options);

}  // namespace brizolan

// The entry, under the name kSdlModuleEntry. Only the module defines it: the program does
// not link it but looks it up in the opened module.
extern "C" brizolan::Application* brizolan_make_sdl_application(
    const brizolan::DisplayOptions& options);
