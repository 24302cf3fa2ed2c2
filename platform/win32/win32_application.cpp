#include "platform/win32/win32_application.h"

#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

#include <iostream>

#include "platform/win32/utf16.h"
#include "platform/win32/win32_audio.h"
#include "platform/win32/win32_display.h"
#include "platform/win32/win32_input.h"

namespace brizolan {

namespace {

constexpr const char* kTitle = "Brizolan";
constexpr const wchar_t* kWindowClass = L"BrizolanWindow";
constexpr int kIconResource = 1;  // platform/win32/brizolan.rc
// A key message's lParam: bit 30 is set when the key was already down (an auto-repeat).
constexpr LPARAM kRepeatBit = LPARAM{1} << 30;
// Windows 10 1803's timer that wakes within a fraction of a millisecond; mingw-w64's headers
// do not name it yet.
constexpr DWORD kHighResolutionTimer = 0x00000002;

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* app = reinterpret_cast<Win32Application*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    std::intptr_t result = 0;
    if (app && app->HandleMessage(message, wParam, lParam, result)) return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

struct Win32Application::Timer {
    HANDLE Handle = nullptr;
    bool Coarse = false;  // an ordinary timer: the system's timer period was raised for it

    Timer() {
        // High resolution where the system has it (Windows 10 1803 and later); elsewhere an
        // ordinary one, with the system's timer period at a millisecond.
        Handle = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
        if (!Handle) {
            Handle = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
            Coarse = timeBeginPeriod(1) == TIMERR_NOERROR;
        }
    }
    ~Timer() {
        if (Handle) CloseHandle(Handle);
        if (Coarse) timeEndPeriod(1);
    }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
};

Win32Application::Win32Application(const DisplayOptions& options, const std::string& title)
    : title_(Utf16FromUtf8(title)) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kIconResource));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);
    display_ = std::make_unique<Win32Display>(options, kWindowClass, title_.c_str(), this);
    audio_ = Win32Audio::Open();
    input_ = std::make_unique<Win32Input>();
    timer_ = std::make_unique<Timer>();
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    startCount_ = counter.QuadPart;
    countsPerSecond_ = std::max<std::int64_t>(1, frequency.QuadPart);
}

Win32Application::~Win32Application() {
    // The window goes first, so that it disappears the moment the game ends.
    display_.reset();
    input_.reset();
    audio_.reset();
    timer_.reset();
    UnregisterClassW(kWindowClass, GetModuleHandleW(nullptr));
}

DisplayBackend& Win32Application::Display() {
    return *display_;
}
AudioDevice* Win32Application::Audio() {
    return audio_.get();
}
InputSource& Win32Application::Input() {
    return *input_;
}

bool Win32Application::HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                     std::intptr_t& result) {
    switch (message) {
        case WM_CLOSE:
            // The window stays until the program ends; the game decides.
            events_.push_back({AppEvent::Kind::Quit, 0});
            return true;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            const bool repeat = (lParam & kRepeatBit) != 0;
            const bool alt = message == WM_SYSKEYDOWN && (GetKeyState(VK_MENU) & 0x8000);
            // Alt+Enter and F11 switch between full screen and a window, whatever the game
            // shows; the game never sees them.
            if ((wParam == VK_RETURN && alt) || wParam == VK_F11) {
                if (!repeat) display_->ToggleFullScreen();
                return true;
            }
            // Alt+F4 closes the window, as everywhere on Windows.
            if (wParam == VK_F4 && alt) return false;
            if (wParam > 0 && wParam < 0xFF)
                events_.push_back({AppEvent::Kind::KeyDown, static_cast<std::uint16_t>(wParam)});
            return true;
        }
        case WM_SYSCHAR:  // Alt with a key: no menu to look for it in, and no beep
            return true;
        case WM_SYSCOMMAND:
            // F10 and Alt alone would open the window's menu and hold the game's keys.
            if ((wParam & 0xFFF0) == SC_KEYMENU) return true;
            return false;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            const bool gained = message == WM_SETFOCUS;
            if (input_->SetFocus(gained))
                events_.push_back(
                    {gained ? AppEvent::Kind::FocusGained : AppEvent::Kind::FocusLost, 0});
            return true;
        }
        case WM_SETCURSOR:
            if (LOWORD(lParam) != HTCLIENT || display_->CursorShown()) return false;
            SetCursor(nullptr);
            result = TRUE;
            return true;
        case WM_ERASEBKGND:
            result = 1;  // the picture covers the window; erasing first would flicker
            return true;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(display_->Window(), &paint);
            EndPaint(display_->Window(), &paint);
            display_->Redraw();
            return true;
        }
        case WM_DPICHANGED: {
            // Moved to a monitor of another scale: the size the system suggests for it.
            const auto* r = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(display_->Window(), nullptr, r->left, r->top, r->right - r->left,
                         r->bottom - r->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return true;
        }
        default:
            return false;
    }
}

bool Win32Application::PollEvent(AppEvent& event) {
    // Messages are taken here alone (and in the system's own loops, as while the window is
    // dragged, which end before this): the keys are read again after each look.
    input_->KeysMayHaveChanged();
    MSG message;
    while (events_.empty() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) events_.push_back({AppEvent::Kind::Quit, 0});
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (events_.empty() && input_->HasFocus())
        if (auto key = input_->PollPadButton())
            events_.push_back({AppEvent::Kind::KeyDown, *key, true});
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

void Win32Application::WaitUntil(std::uint64_t us) {
    while (events_.empty()) {
        const std::uint64_t now = NowUs();
        if (now >= us) return;
        // In units of 100 ns, negative for a time from now.
        LARGE_INTEGER due;
        due.QuadPart = -static_cast<LONGLONG>((us - now) * 10);
        if (!timer_->Handle ||
            !SetWaitableTimer(timer_->Handle, &due, 0, nullptr, nullptr, FALSE)) {
            Sleep(static_cast<DWORD>((us - now) / 1000));
            return;
        }
        // A waiting message is left in the queue for PollEvent, so none is lost.
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &timer_->Handle, INFINITE, QS_ALLINPUT,
                                                       MWMO_INPUTAVAILABLE);
        if (woke != WAIT_OBJECT_0) return;
    }
}

std::uint64_t Win32Application::NowUs() {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    const auto counts = static_cast<std::uint64_t>(counter.QuadPart - startCount_);
    const auto rate = static_cast<std::uint64_t>(countsPerSecond_);
    // In two parts, so that counts * 1000000 cannot overflow on a fast counter.
    return counts / rate * 1000000 + counts % rate * 1000000 / rate;
}

void Win32Application::ShowError(const std::string& message) {
    std::cerr << "brizolan: " << message << std::endl;
    display_->LeaveFullScreen();
    display_->ShowCursor(true);
    MessageBoxW(display_->Window(), Utf16FromUtf8(message).c_str(), title_.c_str(),
                MB_OK | MB_ICONERROR);
}

void Win32Application::ShowOverlay(const Overlay* overlay) {
    display_->SetOverlay(overlay ? std::optional<Overlay>(*overlay) : std::nullopt);
}

bool Win32Application::FullScreen() {
    return display_->FullScreen();
}

void Win32Application::ChangeWindow(const DisplayOptions& display) {
    display_->ChangeWindow(display);
}

std::unique_ptr<Application> MakeWin32Application(const DisplayOptions& options) {
    return std::make_unique<Win32Application>(options, kTitle);
}

}  // namespace brizolan
