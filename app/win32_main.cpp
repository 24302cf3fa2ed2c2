// The program entry on Windows: the real window comes from the backend on the Windows API
// (platform/win32/), the arguments from the system's UTF-16 command line.
#include <memory>

#include "app/program.h"
#include "platform/port.h"
#include "platform/precision.h"
#include "platform/win32/console.h"
#include "platform/win32/win32_application.h"

int main(int argc, char** argv) {
    // Started from a console, the help and the messages go there.
    brizolan::UseParentConsole();
    // The ducks steer in the x87's 64-bit precision, which a runtime may start at 53 bits
    // and a library the window loads (a graphics driver) may set so again.
    brizolan::UseExtendedPrecision();
    brizolan::UseBinaryStandardStreams();
    return brizolan::RunProgram(
        brizolan::ProgramArguments(argc, argv), [](const brizolan::DisplayOptions& options) {
            std::unique_ptr<brizolan::Application> app = brizolan::MakeWin32Application(options);
            brizolan::UseExtendedPrecision();
            return app;
        });
}
