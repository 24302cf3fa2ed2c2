// The program entry on Windows: the real window comes from the backend on the Windows API
// (platform/win32/), the arguments from the system's UTF-16 command line.
#include "app/program.h"
#include "platform/port.h"
#include "platform/win32/win32_application.h"

int main(int argc, char** argv) {
    brizolan::UseBinaryStandardStreams();
    return brizolan::RunProgram(brizolan::ProgramArguments(argc, argv),
                                brizolan::MakeWin32Application);
}
