// The program entry: the real window comes from the SDL backend.
#include "app/session.h"
#include "platform/sdl/sdl_application.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return brizolan::RunProgram(args, [](const brizolan::DisplayOptions& display) {
        return brizolan::MakeSdlApplication(display);
    });
}
