// The page's canvas, Web Audio and events behind the platform's interfaces. The JavaScript
// parts are small and kept beside the calls that use them.
#include "platform/web/web_application.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/sdl/gamepad.h"
#include "platform/web/key_code.h"

namespace brizolan {

namespace {

// clang-format off
// The page lays the picture out (index.html: its size in whole device pixels, the filter,
// the touch controls beside or below it) from the display settings given here. filter: 0
// crisp at whole-number scales and smooth at uneven ones, 1 always crisp, 2 always smooth.
EM_JS(void, JsOpenCanvas, (int width, int height, int filter, int scale, int integerScale), {
    const canvas = document.getElementById('screen');
    canvas.width = width;
    canvas.height = height;
    Module.brizolanContext = canvas.getContext('2d', {alpha: false});
    Module.brizolanImage = null;
    if (Module.onDisplayOpen)
        Module.onDisplayOpen({width: width, height: height, filter: filter, scale: scale,
                              integerScale: !!integerScale});
});

// The frame is put straight from the program's memory: an image over the bytes themselves,
// made again only when the memory has grown (which replaces its buffer).
EM_JS(void, JsPresent, (const unsigned char* rgba, int width, int height), {
    let image = Module.brizolanImage;
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== rgba)
        image = Module.brizolanImage =
            new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
    Module.brizolanContext.putImageData(image, 0, 0);
});

// The page's touch controls (index.html): the steering pad as a stick's axes (-1000..1000,
// 0 0 when no thumb is on it), the buttons as a queue of presses taken once per frame.
EM_JS(int, JsTouchAxes, (int* axes), {
    const touch = Module.brizolanTouch;
    if (!touch || !touch.held) return 0;
    HEAP32[axes >> 2] = touch.x;
    HEAP32[(axes >> 2) + 1] = touch.y;
    return 1;
});

EM_JS(int, JsTakeTouchPress, (), {
    const touch = Module.brizolanTouch;
    return touch && touch.presses.length ? touch.presses.shift() : 0;
});

// A gamepad was used: the page hides its touch controls, as at a key press.
EM_JS(void, JsGamepadUsed, (), {
    if (Module.onGamepadUsed) Module.onGamepadUsed();
});

EM_JS(void, JsShowCursor, (int show), {
    document.body.style.cursor = show ? 'default' : 'none';
});

EM_JS(void, JsToggleFullScreen, (), {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
});

EM_JS(int, JsPageFocused, (), {
    return document.visibilityState === 'visible' ? 1 : 0;
});

// Browsers start sound only after a user gesture: the context is made suspended and is
// resumed by the first key press, click or touch; until it runs nothing is played.
// The page makes the context while the program is still loading (index.html); a page that
// did not leaves it to this.
EM_JS(void, JsAudioOpen, (), {
    const Context = window.AudioContext || window.webkitAudioContext;
    const context = Module.brizolanAudioContext || (Context ? new Context() : null);
    if (!context) return;
    const audio = {context: context, waves: [], voices: []};
    // Every voice goes through the player's volume on its way out.
    audio.output = audio.context.createGain();
    audio.output.connect(audio.context.destination);
    Module.brizolanAudio = audio;
    // A touch counts as a gesture only when it ends (touchend, pointerup), in Chromium.
    const resume = () => { if (audio.context.state !== 'running') audio.context.resume(); };
    for (const type of ['keydown', 'mousedown', 'touchstart', 'touchend', 'pointerup'])
        window.addEventListener(type, resume, true);
});

EM_JS(int, JsAudioAddWave, (const short* samples, int frames, int channels, int rate), {
    const audio = Module.brizolanAudio;
    if (!audio) return -1;
    const buffer = audio.context.createBuffer(channels, Math.max(frames, 1), rate);
    for (let c = 0; c < channels; ++c) {
        const out = buffer.getChannelData(c);
        for (let i = 0; i < frames; ++i) out[i] = HEAP16[(samples >> 1) + i * channels + c] / 32768;
    }
    audio.waves.push(buffer);
    return audio.waves.length - 1;
});

EM_JS(int, JsAudioAddVoice, (int wave), {
    const audio = Module.brizolanAudio;
    audio.voices.push({wave: wave, source: null, playing: false});
    return audio.voices.length - 1;
});

EM_JS(void, JsAudioStop, (int voice), {
    const v = Module.brizolanAudio.voices[voice];
    if (v.source) { v.source.onended = null; v.source.stop(); v.source.disconnect(); }
    v.source = null;
    v.playing = false;
});

// Gains as the native mixer has them: volume and pan in hundredths of a decibel, the pan
// taking from the other side only.
EM_JS(void, JsAudioPlay, (int voice, int looped, int frequency, int pan, int volume), {
    const audio = Module.brizolanAudio;
    const v = audio.voices[voice];
    if (v.source) { v.source.onended = null; v.source.stop(); v.source.disconnect(); v.source = null; }
    v.playing = false;
    if (audio.context.state !== 'running') return;
    const ctx = audio.context;
    const buffer = audio.waves[v.wave];
    const gain = (h) => h <= -10000 ? 0 : Math.pow(10, h / 2000);
    pan = Math.max(-10000, Math.min(10000, pan));
    const vg = gain(Math.max(-10000, Math.min(0, volume)));
    const source = ctx.createBufferSource();
    source.buffer = buffer;
    source.loop = !!looped;
    if (frequency > 0) source.playbackRate.value = frequency / buffer.sampleRate;
    const left = ctx.createGain(), right = ctx.createGain();
    left.gain.value = vg * (pan > 0 ? gain(-pan) : 1);
    right.gain.value = vg * (pan < 0 ? gain(pan) : 1);
    const merger = ctx.createChannelMerger(2);
    if (buffer.numberOfChannels === 2) {
        const splitter = ctx.createChannelSplitter(2);
        source.connect(splitter);
        splitter.connect(left, 0);
        splitter.connect(right, 1);
    } else {
        source.connect(left);
        source.connect(right);
    }
    left.connect(merger, 0, 0);
    right.connect(merger, 0, 1);
    merger.connect(audio.output);
    source.onended = () => { v.playing = false; v.source = null; };
    v.source = source;
    v.playing = true;
    source.start();
});

// The player's volume in percent as the native mixer's output gain: the square of the
// fraction, so that equal steps sound about equally far apart.
EM_JS(void, JsAudioSetOutput, (int percent, int mute), {
    const audio = Module.brizolanAudio;
    if (audio) audio.output.gain.value = mute ? 0 : Math.pow(Math.max(0, Math.min(100, percent)) / 100, 2);
});

// The overlay (a notice, the options menu) over the frame, in a canvas of its own laid over
// the game's, at its size and place, so that the game's canvas keeps the game's pixels. What
// it says goes into the notice element, hidden, for the page's readers and its tests.
EM_JS(void, JsShowOverlay, (const unsigned char* rgba, int width, int height, int x, int y,
                            const char* text), {
    const screen = document.getElementById('screen');
    if (!screen) return;
    let layer = document.getElementById('overlay');
    if (!layer) {
        layer = document.createElement('canvas');
        layer.id = 'overlay';
        layer.style.position = 'fixed';
        layer.style.pointerEvents = 'none';
        screen.after(layer);
        Module.brizolanFollowOverlay = () => {
            const r = screen.getBoundingClientRect(), style = getComputedStyle(screen);
            Object.assign(layer.style, {left: r.left + 'px', top: r.top + 'px', width: r.width + 'px',
                                        height: r.height + 'px', objectFit: style.objectFit,
                                        imageRendering: style.imageRendering});
        };
        window.addEventListener('resize', () => Module.brizolanFollowOverlay());
    }
    if (layer.width !== screen.width || layer.height !== screen.height) {
        layer.width = screen.width;
        layer.height = screen.height;
    }
    Module.brizolanFollowOverlay();
    const context = layer.getContext('2d');
    context.clearRect(0, 0, layer.width, layer.height);
    if (width > 0 && height > 0)
        context.putImageData(
            new ImageData(new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + width * height * 4)),
                          width, height), x, y);
    const notice = document.getElementById('notice');
    if (notice) {
        notice.textContent = UTF8ToString(text);
        notice.style.display = 'none';
    }
});

// The local storage: what it holds under the key (0 none, 1 kept) or why it cannot be used
// (2), the text or the reason left as UTF-8 bytes for JsTakeStorageBytes. Any access may
// throw: a private window, storage turned off, a full quota.
EM_JS(int, JsStorageRead, (const char* key, int maxChars), {
    try {
        const text = localStorage.getItem(UTF8ToString(key));
        if (text !== null && text.length > maxChars) {
            Module.brizolanStorageBytes = new TextEncoder().encode(
                'it holds ' + text.length + ' characters, more than a settings text can be (' + maxChars + ')');
            return 2;
        }
        Module.brizolanStorageBytes = new TextEncoder().encode(text === null ? "" : text);
        return text === null ? 0 : 1;
    } catch (e) {
        Module.brizolanStorageBytes = new TextEncoder().encode(String(e));
        return 2;
    }
});

EM_JS(int, JsStorageWrite, (const char* key, const char* text, int bytes), {
    try {
        const value = new TextDecoder().decode(HEAPU8.subarray(text, text + bytes));
        localStorage.setItem(UTF8ToString(key), value);
        return 0;
    } catch (e) {
        Module.brizolanStorageBytes = new TextEncoder().encode(String(e));
        return 2;
    }
});

// An error of the run: on the page, in a box of its own over the frame (an alert would stop
// the page until it is closed), and on the console.
EM_JS(void, JsShowError, (const char* text), {
    const message = UTF8ToString(text);
    console.error('brizolan: ' + message);
    if (Module.onError) Module.onError(message);
});

EM_JS(void, JsRunEnded, (int status, int restartable), {
    if (Module.onRunEnded) Module.onRunEnded(status, !!restartable);
});

EM_JS(int, JsStorageBytes, (), {
    return Module.brizolanStorageBytes.length;
});

EM_JS(void, JsTakeStorageBytes, (char* out), {
    HEAPU8.set(Module.brizolanStorageBytes, out);
    Module.brizolanStorageBytes = null;
});

EM_JS(int, JsAudioPlaying, (int voice), {
    return Module.brizolanAudio.voices[voice].playing ? 1 : 0;
});

EM_JS(void, JsAudioReset, (), {
    const audio = Module.brizolanAudio;
    for (const v of audio.voices) if (v.source) { v.source.onended = null; v.source.stop(); }
    audio.waves = [];
    audio.voices = [];
});
// clang-format on

class WebDisplay : public DisplayBackend {
  public:
    explicit WebDisplay(const DisplayOptions& options) : options_(options) {}
    void Open(int width, int height) override {
        const int filter = !options_.Filter ? 0 : *options_.Filter == ScaleFilter::Nearest ? 1 : 2;
        JsOpenCanvas(width, height, filter, options_.Scale, options_.IntegerScale ? 1 : 0);
        rgba_.assign(static_cast<std::size_t>(width) * height * 4, 255);
    }
    bool Lost() override { return false; }  // a canvas is never taken away
    bool Restore() override { return true; }
    // Nothing is copied: of the ticks of one browser frame only the last one's picture is
    // shown, and the frame tick is the only thing that draws into the surface, so at the end
    // of the browser's frame the surface still holds it (its count of changes says so).
    void Present(Surface& surface) override {
        presented_ = &surface;
        presentedChanges_ = surface.Changes();
    }
    void ShowFrame() {
        if (!presented_) return;
        const Surface& frame = *presented_;
        presented_ = nullptr;
        // Drawn into since it was presented: that picture is gone, the next one will come.
        if (frame.Changes() != presentedChanges_) return;
        const std::span<const Pixel> pixels = frame.Pixels();
        if (rgba_.size() != pixels.size() * 4) rgba_.assign(pixels.size() * 4, 255);
        // The same widening as the screenshots, so the canvas holds the screenshot's pixels.
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::uint32_t rgb = ToRgb(pixels[i]);
            rgba_[4 * i] = static_cast<std::uint8_t>(rgb >> 16);
            rgba_[4 * i + 1] = static_cast<std::uint8_t>(rgb >> 8);
            rgba_[4 * i + 2] = static_cast<std::uint8_t>(rgb);
        }
        JsPresent(rgba_.data(), frame.Width(), frame.Height());
    }
    // A run that has ended takes its surface with it.
    void Forget() { presented_ = nullptr; }
    void ShowCursor(bool show) override { JsShowCursor(show ? 1 : 0); }

  private:
    DisplayOptions options_;
    const Surface* presented_ = nullptr;  // presented since the last ShowFrame
    std::uint64_t presentedChanges_ = 0;
    std::vector<std::uint8_t> rgba_;
};

class WebAudio : public AudioDevice {
  public:
    int AddWave(const Wave& wave) override {
        return JsAudioAddWave(wave.Samples.data(), static_cast<int>(wave.FrameCount()),
                              wave.Channels, wave.Rate);
    }
    int AddVoice(int wave) override { return JsAudioAddVoice(wave); }
    void Play(int voice, bool looped, int frequency, int pan, int volume) override {
        JsAudioPlay(voice, looped ? 1 : 0, frequency, pan, volume);
    }
    void Stop(int voice) override { JsAudioStop(voice); }
    bool Playing(int voice) const override { return JsAudioPlaying(voice) != 0; }
    void Reset() override { JsAudioReset(); }
    void SetOutputVolume(int percent, bool mute) override {
        JsAudioSetOutput(percent, mute ? 1 : 0);
    }
};

class WebInput : public InputSource {
  public:
    bool HasFocus() const override { return Focused; }
    bool KeyDown(std::uint16_t vk) const override {
        for (const auto& [code, held] : Held)
            if (held == vk) return true;
        return false;
    }
    // The touch pad while a thumb is on it, else the first gamepad.
    std::optional<JoystickAxes> Joystick() const override {
        int touch[2];
        if (JsTouchAxes(touch)) return JoystickAxes{touch[0], touch[1]};
        return Gamepad();
    }
    // The first gamepad, by the standard mapping: the left stick, the D-pad on top.
    static std::optional<JoystickAxes> Gamepad() {
        if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return std::nullopt;
        for (int i = 0; i < emscripten_get_num_gamepads(); ++i) {
            EmscriptenGamepadEvent pad;
            if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS ||
                !pad.connected)
                continue;
            auto axis = [&](int a) {
                const double v = a < pad.numAxes ? pad.axis[a] : 0;
                return ScaleAxis(
                    static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767)));
            };
            auto button = [&](int b) { return b < pad.numButtons && pad.digitalButton[b]; };
            return WithDpad({axis(0), axis(1)}, {button(12), button(13), button(14), button(15)});
        }
        return std::nullopt;
    }

    bool Focused = true;
    std::map<std::string, std::uint16_t> Held;  // by the place of the key held
};

class PageApplication : public WebApplication {
  public:
    explicit PageApplication(const DisplayOptions& options) : display_(options) {
        JsAudioOpen();
        input_.Focused = JsPageFocused() != 0;
        const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
        emscripten_set_keydown_callback(window, this, true, OnKey);
        emscripten_set_keyup_callback(window, this, true, OnKey);
        emscripten_set_blur_callback(window, this, true, OnFocus);
        emscripten_set_focus_callback(window, this, true, OnFocus);
        emscripten_set_visibilitychange_callback(this, true, OnVisibility);
    }

    DisplayBackend& Display() override { return display_; }
    void ShowFrame() override { display_.ShowFrame(); }
    AudioDevice* Audio() override { return &audio_; }
    InputSource& Input() override { return input_; }
    bool PollEvent(AppEvent& event) override {
        if (events_.empty()) return false;
        event = events_.front();
        events_.pop_front();
        return true;
    }
    // The browser's own loop calls back each frame; nothing here ever waits.
    void WaitUntil(std::uint64_t) override {}
    std::uint64_t NowUs() override {
        std::uint64_t now = RealNowUs() + aheadUs_;
        if (stepped_ && now < lastUs_ + kClockStepUs) {
            aheadUs_ += lastUs_ + kClockStepUs - now;
            now = lastUs_ + kClockStepUs;
        }
        return lastUs_ = now;
    }
    void StepClock(bool stepped) override { stepped_ = stepped; }
    std::uint64_t RealNowUs() override {
        return static_cast<std::uint64_t>(emscripten_get_now() * 1000);
    }
    void ShowOverlay(const Overlay* overlay) override {
        if (!overlay) return JsShowOverlay(nullptr, 0, 0, 0, 0, "");
        const Surface& picture = overlay->Picture;
        overlayRgba_.assign(picture.Pixels().size() * 4, 255);
        for (std::size_t i = 0; i < picture.Pixels().size(); ++i) {
            const std::uint32_t rgb = ToRgb(picture.Pixels()[i]);
            overlayRgba_[4 * i] = static_cast<std::uint8_t>(rgb >> 16);
            overlayRgba_[4 * i + 1] = static_cast<std::uint8_t>(rgb >> 8);
            overlayRgba_[4 * i + 2] = static_cast<std::uint8_t>(rgb);
        }
        JsShowOverlay(overlayRgba_.data(), picture.Width(), picture.Height(), overlay->X,
                      overlay->Y, overlay->Text.c_str());
    }
    void ShowError(const std::string& message) override { JsShowError(message.c_str()); }
    void RunEachFrame(std::function<bool()> frame, bool backToBack) override {
        frame_ = std::move(frame);
        emscripten_set_main_loop_arg(OnFrame, this, 0, false);
        // Between display frames the page would sit idle, and the first ticks after that
        // took three to four times as long as the ones after them.
        if (backToBack) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    }
    void DropEvents() override {
        events_.clear();
        display_.Forget();
    }

  private:
    static void OnFrame(void* self) {
        auto& app = *static_cast<PageApplication*>(self);
        app.SamplePadButtons();
        app.TakeTouchPresses();
        if (!app.frame_()) emscripten_cancel_main_loop();
    }

    // The touch buttons as the gamepad's: Enter, Escape, the pad's up and down for a menu's
    // cursor, left and right and the options control for the options menu, past the player's
    // key bindings; pause as the pause key, through them.
    void TakeTouchPresses() {
        static constexpr std::uint16_t kPauseKey = 0x13;  // the default key of the pause
        while (const int press = JsTakeTouchPress()) {
            switch (press) {
                case 1:
                    events_.push_back({AppEvent::Kind::KeyDown, vk::Return, true});
                    break;
                case 2:
                    events_.push_back({AppEvent::Kind::KeyDown, vk::Escape, true});
                    break;
                case 3:
                    events_.push_back({AppEvent::Kind::KeyDown, vk::Up, true});
                    break;
                case 4:
                    events_.push_back({AppEvent::Kind::KeyDown, vk::Down, true});
                    break;
                case 5:
                    events_.push_back({AppEvent::Kind::KeyDown, kPauseKey});
                    break;
                case 6:  // the options menu
                    events_.push_back({AppEvent::Kind::KeyDown, kPadOptionsKey, true});
                    break;
                case 7:  // left and right as presses: a line of the options menu
                    events_.push_back({AppEvent::Kind::KeyDown, vk::Left, true});
                    break;
                case 8:
                    events_.push_back({AppEvent::Kind::KeyDown, vk::Right, true});
                    break;
                default:
                    break;
            }
        }
    }

    // The first gamepad's buttons by the standard mapping, as the native backend gives them:
    // A and Start choose, B and Back go back, the D-pad moves a menu's cursor (left and right
    // change a line of the options menu), Y opens the options menu.
    // Only a button that has just been pressed counts.
    void SamplePadButtons() {
        static constexpr int kStickBit = 31;  // no button of the standard mapping
        static constexpr std::pair<int, std::uint16_t> kButtons[] = {
            {0, vk::Return}, {9, vk::Return}, {1, vk::Escape}, {8, vk::Escape},    {12, vk::Up},
            {13, vk::Down},  {14, vk::Left},  {15, vk::Right}, {3, kPadOptionsKey}};
        std::uint32_t held = 0;
        if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) {
            for (int i = 0; i < emscripten_get_num_gamepads(); ++i) {
                EmscriptenGamepadEvent pad;
                if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS ||
                    !pad.connected)
                    continue;
                for (const auto& [button, key] : kButtons)
                    if (button < pad.numButtons && pad.digitalButton[button]) held |= 1u << button;
                // A stick pushed past half its way counts as a use of the pad, not as a key.
                for (int axis = 0; axis < std::min(pad.numAxes, 2); ++axis)
                    if (std::abs(pad.axis[axis]) > 0.5) held |= 1u << kStickBit;
                break;
            }
        }
        const std::uint32_t pressed = held & ~padHeld_;
        padHeld_ = held;
        if (pressed) JsGamepadUsed();
        for (const auto& [button, key] : kButtons)
            if (pressed & (1u << button)) events_.push_back({AppEvent::Kind::KeyDown, key, true});
    }

    void SetFocus(bool focused) {
        if (focused == input_.Focused) return;
        input_.Focused = focused;
        // The browser sends no key-up to a page that has lost the focus.
        if (!focused) input_.Held.clear();
        events_.push_back({focused ? AppEvent::Kind::FocusGained : AppEvent::Kind::FocusLost, 0});
    }

    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
        auto& app = *static_cast<PageApplication*>(self);
        const std::string code = e->code;
        if (type == EMSCRIPTEN_EVENT_KEYUP) {
            app.input_.Held.erase(code);
            return true;
        }
        // Alt+Enter and F11 toggle full screen, as in the native window, and go no further.
        if ((e->altKey && (code == "Enter" || code == "NumpadEnter")) || code == "F11") {
            if (!e->repeat) JsToggleFullScreen();
            return true;
        }
        const auto vk = VkForBrowserKey(code, e->key);
        if (!vk) return false;  // the browser keeps the keys the game has no use for
        if (app.input_.Focused) app.input_.Held[code] = *vk;
        app.events_.push_back({AppEvent::Kind::KeyDown, *vk});  // auto-repeats too
        // The function keys reach the game and do what they do in the browser too (F5).
        return *vk < 0x70 || *vk > 0x7B;
    }
    static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* self) {
        auto& app = *static_cast<PageApplication*>(self);
        app.SetFocus(type == EMSCRIPTEN_EVENT_FOCUS && JsPageFocused());
        return false;
    }
    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        static_cast<PageApplication*>(self)->SetFocus(!e->hidden);
        return false;
    }

    WebDisplay display_;
    WebAudio audio_;
    WebInput input_;
    std::deque<AppEvent> events_;
    std::vector<std::uint8_t> overlayRgba_;
    std::function<bool()> frame_;
    std::uint32_t padHeld_ = 0;  // the buttons held at the last look
    // The unpaced timer's tick, a millisecond.
    static constexpr std::uint64_t kClockStepUs = 1000;
    bool stepped_ = false;
    std::uint64_t aheadUs_ = 0;  // how far the steps have put NowUs ahead of the browser's
    std::uint64_t lastUs_ = 0;   // what NowUs answered last
};

// The bytes the last storage call left.
std::string StorageBytes() {
    std::string bytes(static_cast<std::size_t>(JsStorageBytes()), '\0');
    JsTakeStorageBytes(bytes.data());
    return bytes;
}

}  // namespace

std::unique_ptr<WebApplication> MakeWebApplication(const DisplayOptions& options) {
    return std::make_unique<PageApplication>(options);
}

void TellPageRunEnded(int status, bool restartable) {
    JsRunEnded(status, restartable ? 1 : 0);
}

std::optional<std::string> ReadStoredSettings() {
    // A settings text is a few hundred characters; megabytes of them are not read at all.
    static constexpr int kMaxSettingsChars = 1 << 20;
    const int kept = JsStorageRead(kSettingsStorageKey, kMaxSettingsChars);
    std::string bytes = StorageBytes();
    if (kept == 2) throw GameError("Cannot read the browser's storage: " + bytes);
    if (kept == 0) return std::nullopt;
    return bytes;
}

void StoreSettings(std::string_view text) {
    if (JsStorageWrite(kSettingsStorageKey, text.data(), static_cast<int>(text.size())) != 0)
        throw GameError("Cannot write the browser's storage: " + StorageBytes());
}

}  // namespace brizolan
