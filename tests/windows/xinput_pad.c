// A stand-in for the XInput library, for the Windows test under Wine, which has no pad of
// its own to show: one pad in the first slot, held as the file that BRIZOLAN_TEST_PAD names
// says at the moment it is asked. The test rewrites the file (a new file moved into its
// place) to press and let go: words of buttons (A B X Y START BACK UP DOWN LEFT RIGHT, the
// D-pad's directions) and the left stick as "x=N" and "y=N" (-32768..32767, up positive, as
// XInput counts). No such file: no pad connected. Every reading that differs from the one
// before counts up the packet number, as XInput's does.
//   x86_64-w64-mingw32-gcc -shared -o xinput1_4.dll xinput_pad.c
#include <windows.h>
// After windows.h, which it needs.
#include <stdlib.h>
#include <string.h>
#include <xinput.h>

static DWORD packet;
static XINPUT_GAMEPAD last;

static const struct {
    const char* name;
    WORD button;
} kButtons[] = {
    {"A", XINPUT_GAMEPAD_A},
    {"B", XINPUT_GAMEPAD_B},
    {"X", XINPUT_GAMEPAD_X},
    {"Y", XINPUT_GAMEPAD_Y},
    {"START", XINPUT_GAMEPAD_START},
    {"BACK", XINPUT_GAMEPAD_BACK},
    {"UP", XINPUT_GAMEPAD_DPAD_UP},
    {"DOWN", XINPUT_GAMEPAD_DPAD_DOWN},
    {"LEFT", XINPUT_GAMEPAD_DPAD_LEFT},
    {"RIGHT", XINPUT_GAMEPAD_DPAD_RIGHT},
};

static SHORT Axis(const char* text) {
    long v = strtol(text, NULL, 10);
    return (SHORT)(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// The pad as the file says; FALSE when there is no file.
static BOOL ReadPad(XINPUT_GAMEPAD* pad) {
    char path[MAX_PATH], text[256];
    DWORD length = GetEnvironmentVariableA("BRIZOLAN_TEST_PAD", path, sizeof path);
    if (length == 0 || length >= sizeof path) return FALSE;
    HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return FALSE;
    DWORD got = 0;
    BOOL read = ReadFile(file, text, sizeof text - 1, &got, NULL);
    CloseHandle(file);
    if (!read) return FALSE;
    text[got] = '\0';
    memset(pad, 0, sizeof *pad);
    for (char* word = strtok(text, " \t\r\n"); word; word = strtok(NULL, " \t\r\n")) {
        if (strncmp(word, "x=", 2) == 0) pad->sThumbLX = Axis(word + 2);
        if (strncmp(word, "y=", 2) == 0) pad->sThumbLY = Axis(word + 2);
        for (size_t i = 0; i < sizeof kButtons / sizeof kButtons[0]; ++i)
            if (strcmp(word, kButtons[i].name) == 0) pad->wButtons |= kButtons[i].button;
    }
    return TRUE;
}

__declspec(dllexport) DWORD WINAPI XInputGetState(DWORD slot, XINPUT_STATE* state) {
    XINPUT_GAMEPAD pad;
    if (!state) return ERROR_BAD_ARGUMENTS;
    if (slot != 0 || !ReadPad(&pad)) return ERROR_DEVICE_NOT_CONNECTED;
    if (memcmp(&pad, &last, sizeof pad) != 0) ++packet;
    last = pad;
    state->dwPacketNumber = packet;
    state->Gamepad = pad;
    return ERROR_SUCCESS;
}
