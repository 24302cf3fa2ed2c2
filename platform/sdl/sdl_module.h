#pragma once
// The SDL backend as a module of its own (brizolan-sdl.so), which the program opens when it
// makes a window: a run without one, as every headless run, then loads neither SDL nor the
// libraries of the window systems and sound servers that SDL brings (some fifty, a good
// part of a headless start). The module holds the backend and links SDL; its entry makes
// the application, as MakeSdlApplication does.
#include "platform/application.h"
#include "platform/display_options.h"

namespace brizolan {

inline constexpr const char* kSdlModuleFile = "brizolan-sdl.so";
inline constexpr const char* kSdlModuleEntry = "brizolan_make_sdl_application";
// Throws what making the application throws; the caller owns what it answers.
using SdlModuleEntry = Application* (*)(const DisplayOptions& options);

// The interface the module and the program were built for, which the module carries under
// the name kSdlModuleInterfaceName: the version, the compiler, its flags and the platform's
// headers, in one word the build makes. The two hand each other C++ classes, which a module
// of another build may lay out otherwise (its picture came out smeared), so the program
// opens only a module of its own interface.
inline constexpr const char* kSdlModuleInterface = BRIZOLAN_MODULE_INTERFACE;
inline constexpr const char* kSdlModuleInterfaceName = "brizolan_sdl_interface";

}  // namespace brizolan

// The interface and the entry, under the names above. Only the module defines them: the
// program does not link them but looks them up in the opened module, the interface first.
extern "C" const char brizolan_sdl_interface[];
extern "C" brizolan::Application* brizolan_make_sdl_application(
    const brizolan::DisplayOptions& options);
