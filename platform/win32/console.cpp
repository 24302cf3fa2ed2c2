#include "platform/win32/console.h"

#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>

namespace brizolan {

namespace {

bool Missing(DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

// The console's output as the stream: for Windows' own calls, for the C library's
// descriptor fd, which the program's own writes use, and for its FILE. Started without the
// stream, the FILE has no descriptor (-2), and freopen refuses such a FILE in some C
// libraries (Wine's): it is given fd, in the field its structure has for it.
void UseConsoleFor(DWORD stream, int fd, FILE* file) {
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return;
    const int opened =
        _open_osfhandle(reinterpret_cast<std::intptr_t>(console), _O_WRONLY | _O_BINARY);
    if (opened < 0) {
        CloseHandle(console);
        return;
    }
    if (opened != fd) {
        _dup2(opened, fd);
        _close(opened);
    }
    if (_fileno(file) < 0) file->_file = fd;
    SetStdHandle(stream, reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
}

}  // namespace

void UseParentConsole() {
    const bool output = Missing(STD_OUTPUT_HANDLE), error = Missing(STD_ERROR_HANDLE);
    if (!output && !error) return;
    // Started from the Explorer or a shortcut: no console, and none is opened. Refused as
    // already done: the program has its console (Wine gives it the parent's).
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED) return;
    if (output) UseConsoleFor(STD_OUTPUT_HANDLE, 1, stdout);
    if (error) {
        UseConsoleFor(STD_ERROR_HANDLE, 2, stderr);
        // A message is seen at once, also where the run then ends without the C library's
        // goodbye (an end signal).
        std::setvbuf(stderr, nullptr, _IONBF, 0);
    }
}

}  // namespace brizolan
