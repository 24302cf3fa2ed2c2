// A console for the Windows test, as cmd.exe is one to a program it starts: a console of
// its own, and the program started in it without any standard stream, as Windows starts a
// program of the window subsystem. What the program writes into the console is read back
// from the console's screen and written on this helper's own standard output, a line for
// each of the screen's lines; the program's exit status is the helper's.
//   console_parent.exe PROGRAM [ARGUMENT...]
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

enum { kWidth = 160, kHeight = 1000 };  // wider than any line of the help

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    // A console of our own, not the one Wine gives a program started without a terminal.
    FreeConsole();
    if (!AllocConsole()) return 3;
    HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    COORD size = {kWidth, kHeight};
    if (screen == INVALID_HANDLE_VALUE || !SetConsoleScreenBufferSize(screen, size)) return 4;

    // The command line after our own name, as it came.
    const wchar_t* line = GetCommandLineW();
    const wchar_t* rest = wcsstr(line, argv[1]);
    if (rest > line && rest[-1] == L'"') --rest;
    wchar_t command[4096];
    wcsncpy(command, rest, sizeof command / sizeof command[0] - 1);
    command[sizeof command / sizeof command[0] - 1] = L'\0';
    // No standard stream of ours reaches the program: none inherited, none passed.
    SetStdHandle(STD_INPUT_HANDLE, NULL);
    SetStdHandle(STD_OUTPUT_HANDLE, NULL);
    SetStdHandle(STD_ERROR_HANDLE, NULL);
    STARTUPINFOW start;
    memset(&start, 0, sizeof start);
    start.cb = sizeof start;
    PROCESS_INFORMATION process;
    if (!CreateProcessW(NULL, command, NULL, NULL, FALSE, 0, NULL, NULL, &start, &process))
        return 5;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);

    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info)) return 6;
    for (SHORT y = 0; y < info.dwCursorPosition.Y; ++y) {
        wchar_t cells[kWidth];
        DWORD got = 0;
        COORD from = {0, y};
        ReadConsoleOutputCharacterW(screen, cells, kWidth, from, &got);
        while (got > 0 && cells[got - 1] == L' ') --got;
        char text[kWidth * 3 + 1];
        int length =
            WideCharToMultiByte(CP_UTF8, 0, cells, (int)got, text, sizeof text - 1, NULL, NULL);
        text[length++] = '\n';
        DWORD written;
        WriteFile(out, text, (DWORD)length, &written, NULL);
    }
    return (int)status;
}
