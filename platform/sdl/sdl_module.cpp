// The interface and the entry of the SDL module (sdl_module.h), the only symbols it shows.
#include "platform/sdl/sdl_module.h"

#include <type_traits>

#include "platform/sdl/sdl_application.h"

extern "C" __attribute__((visibility("default"))) const char brizolan_sdl_interface[] =
    BRIZOLAN_MODULE_INTERFACE;

extern "C" __attribute__((visibility("default"))) brizolan::Application*
brizolan_make_sdl_application(const brizolan::DisplayOptions& options) {
    static_assert(
        std::is_same_v<decltype(&brizolan_make_sdl_application), brizolan::SdlModuleEntry>);
    return brizolan::MakeSdlApplication(options).release();
}
