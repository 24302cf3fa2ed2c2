// The SDL backend: where the picture goes in the window, the mixer's arithmetic, the key
// and gamepad mapping, and the application on SDL's dummy drivers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "platform/key_names.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/mixer.h"
#include "platform/sdl/scaling.h"
#include "platform/sdl/sdl_application.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/x_errors.h"
#include "sdl/failed_x_request.h"
#include "support/fixture_data.h"
#include "support/virtual_screen.h"

namespace brizolan {

namespace {

// --- The picture in the window -------------------------------------------------------

TEST(SdlScaling, PictureIsFittedAndCentred) {
    struct Case {
        int OutW, OutH;
        bool Integer;
        Rect Expected;
    };
    const Case cases[] = {
        {800, 600, false, {0, 0, 800, 600}},
        {1920, 1080, false, {240, 0, 1680, 1080}},  // bars left and right
        {1280, 1024, false, {0, 32, 1280, 992}},    // bars above and below
        {1366, 768, false, {171, 0, 1195, 768}},
        {1600, 1200, true, {0, 0, 1600, 1200}},      // exactly twice
        {1920, 1080, true, {560, 240, 1360, 840}},   // 1.8 fits: once, with bars all round
        {2560, 1440, true, {480, 120, 2080, 1320}},  // the tighter side decides: twice
        {640, 480, true, {0, 0, 640, 480}},          // too small for once: shrunk to fit
        {0, 0, false, {}},                           // a minimised window
    };
    for (const Case& c : cases)
        EXPECT_EQ(LetterboxRect(c.OutW, c.OutH, 800, 600, c.Integer), c.Expected)
            << c.OutW << "x" << c.OutH << (c.Integer ? " integer" : "");
}

TEST(SdlScaling, FilterIsNearestOnlyForWholeScales) {
    const DisplayOptions automatic;
    DisplayOptions linear, nearest;
    linear.Filter = ScaleFilter::Linear;
    nearest.Filter = ScaleFilter::Nearest;
    struct Case {
        const DisplayOptions& Options;
        Rect Dest;
        ScaleFilter Expected;
    };
    const Case cases[] = {
        {automatic, {0, 0, 800, 600}, ScaleFilter::Nearest},
        {automatic, {0, 0, 1600, 1200}, ScaleFilter::Nearest},
        {automatic, {240, 0, 1680, 1080}, ScaleFilter::Linear},
        {automatic, {0, 0, 1600, 600}, ScaleFilter::Linear},  // stretched one way only
        {automatic, {0, 0, 640, 480}, ScaleFilter::Linear},
        {linear, {0, 0, 1600, 1200}, ScaleFilter::Linear},
        {nearest, {240, 0, 1680, 1080}, ScaleFilter::Nearest},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseFilter(c.Options, c.Dest, 800, 600), c.Expected)
            << c.Dest.Width() << "x" << c.Dest.Height();
}

// --- The mixer ------------------------------------------------------------------------

Wave MakeWave(int rate, int channels, std::vector<std::int16_t> samples) {
    return Wave{rate, channels, std::move(samples)};
}

// The voices' arithmetic on its own: summed at the output's rate, no fades, no headroom
// (sums below the limiter's knee come out exactly).
MixerSettings Exact(int rate) {
    return {rate, 0, 1.0f};
}

// Mixes frames of output and answers them as left, right pairs.
std::vector<std::pair<int, int>> MixFrames(Mixer& mixer, int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2, 12345);
    mixer.Mix(out);
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < frames; ++i) pairs.emplace_back(out[2 * i], out[2 * i + 1]);
    return pairs;
}

std::vector<int> Lefts(const std::vector<std::pair<int, int>>& frames) {
    std::vector<int> lefts;
    for (auto [l, r] : frames) lefts.push_back(l);
    return lefts;
}

TEST(SdlMixer, PanAndVolumeGains) {
    struct Case {
        int Pan, Volume;
        float Left, Right;
    };
    const Case cases[] = {
        {0, 0, 1.0f, 1.0f},       {2000, 0, 0.1f, 1.0f},      // right: the left side 20 dB down
        {-2000, 0, 1.0f, 0.1f},   {10000, 0, 0.0f, 1.0f},     // right only
        {-10000, 0, 1.0f, 0.0f},  {0, -600, 0.501f, 0.501f},  // 6 dB down is about half
        {0, -10000, 0.0f, 0.0f},                              // silence
        {20000, 500, 0.0f, 1.0f},                             // out of range: clamped
    };
    for (const Case& c : cases) {
        const StereoGains g = PanGains(c.Pan);
        const float v = VolumeGain(c.Volume);
        EXPECT_NEAR(g.Left * v, c.Left, 0.001f) << "pan " << c.Pan << " volume " << c.Volume;
        EXPECT_NEAR(g.Right * v, c.Right, 0.001f) << "pan " << c.Pan << " volume " << c.Volume;
    }
}

TEST(SdlMixer, OneShotPlaysForItsLengthAtItsRate) {
    struct Case {
        int WaveRate, Frequency, WaveFrames, OutputRate, ExpectedFrames;
    };
    const Case cases[] = {
        {44100, 0, 100, 44100, 100},
        {22050, 0, 100, 44100, 200},      // half the rate: twice as long
        {44100, 22050, 100, 44100, 200},  // the voice's frequency over the wave's rate
        {11025, 44100, 100, 44100, 100},
        {48000, 0, 96, 44100, 89},  // 88.2 output frames: the part-frame still sounds
    };
    for (const Case& c : cases) {
        Mixer mixer(c.OutputRate, Exact(c.OutputRate));
        const int voice = mixer.AddVoice(
            mixer.AddWave(MakeWave(c.WaveRate, 1, std::vector<std::int16_t>(c.WaveFrames, 10000))));
        mixer.Play(voice, false, c.Frequency, 0, 0);
        int sounding = 0;
        for (auto [l, r] : MixFrames(mixer, c.ExpectedFrames + 50))
            sounding += l == 10000 && r == 10000;
        EXPECT_EQ(sounding, c.ExpectedFrames) << c.WaveRate << " Hz at " << c.Frequency;
        EXPECT_FALSE(mixer.Playing(voice));
    }
}

TEST(SdlMixer, ResamplingInterpolatesAndAOneShotHoldsItsLastFrame) {
    Mixer mixer(44100, Exact(44100));
    const int voice = mixer.AddVoice(mixer.AddWave(MakeWave(22050, 1, {0, 1000})));
    mixer.Play(voice, false, 0, 0, 0);
    EXPECT_EQ(Lefts(MixFrames(mixer, 6)), (std::vector<int>{0, 500, 1000, 1000, 0, 0}));
    EXPECT_FALSE(mixer.Playing(voice));
}

TEST(SdlMixer, LoopWrapsWithoutAGap) {
    Mixer mixer(44100, Exact(44100));
    const int voice = mixer.AddVoice(mixer.AddWave(MakeWave(22050, 1, {100, 200, 300})));
    mixer.Play(voice, true, 0, 0, 0);
    // Between the last frame and the first, the loop blends into its start.
    EXPECT_EQ(Lefts(MixFrames(mixer, 8)),
              (std::vector<int>{100, 150, 200, 250, 300, 200, 100, 150}));
    EXPECT_EQ(Lefts(MixFrames(mixer, 4)), (std::vector<int>{200, 250, 300, 200}));
    EXPECT_TRUE(mixer.Playing(voice));
}

TEST(SdlMixer, ChannelsPanAndVolumeReachTheOutput) {
    struct Case {
        int Channels;
        std::vector<std::int16_t> Frame;
        int Pan, Volume;
        std::pair<int, int> Expected;
    };
    const Case cases[] = {
        {1, {10000}, 0, 0, {10000, 10000}},       // mono feeds both sides
        {2, {1000, -1000}, 0, 0, {1000, -1000}},  // stereo keeps its sides
        {1, {10000}, -2000, 0, {10000, 1000}},     {1, {10000}, 10000, 0, {0, 10000}},
        {2, {1000, -1000}, 0, -2000, {100, -100}},
    };
    for (const Case& c : cases) {
        Mixer mixer(44100, Exact(44100));
        const int voice = mixer.AddVoice(mixer.AddWave(MakeWave(44100, c.Channels, c.Frame)));
        mixer.Play(voice, false, 0, c.Pan, c.Volume);
        EXPECT_EQ(MixFrames(mixer, 1).front(), c.Expected)
            << "pan " << c.Pan << " volume " << c.Volume;
    }
}

TEST(SdlMixer, VoicesAddUpAndTheLimiterBendsLoudSumsBelowTheEnds) {
    Mixer mixer(44100, Exact(44100));
    const int loud = mixer.AddWave(MakeWave(44100, 2, {20000, -20000}));
    const int quiet = mixer.AddWave(MakeWave(44100, 2, {-1000, 1000}));
    const int a = mixer.AddVoice(loud), b = mixer.AddVoice(loud), c = mixer.AddVoice(quiet);
    mixer.Play(a, false, 0, 0, 0);
    mixer.Play(c, false, 0, 0, 0);
    EXPECT_EQ(MixFrames(mixer, 1).front(), std::make_pair(19000, -19000));  // below the knee
    mixer.Play(a, false, 0, 0, 0);
    mixer.Play(b, false, 0, 0, 0);
    const auto [left, right] = MixFrames(mixer, 1).front();
    EXPECT_EQ(left, -right);
    EXPECT_GT(left, 30000);  // 40000 bent down, never cut off at the end of the range
    EXPECT_LT(left, 32767);

    // The curve: straight to the knee, then rising ever more slowly towards the ceiling
    // (where floats can no longer tell it from the ceiling), with no corner at the knee.
    const float below = kLimiterKnee - 1e-4f, above = kLimiterKnee + 1e-4f;
    EXPECT_FLOAT_EQ(SoftLimit(below), below);
    EXPECT_NEAR(SoftLimit(above), above, 1e-6f);
    float last = 0;
    EXPECT_LT(SoftLimit(0.8f), SoftLimit(0.9f));
    for (float x : {0.5f, 0.8f, 1.0f, 1.5f, 3.0f, 10.0f, 1000.0f}) {
        EXPECT_GE(SoftLimit(x), last) << x;
        EXPECT_LE(SoftLimit(x), kLimiterCeiling) << x;
        EXPECT_EQ(SoftLimit(-x), -SoftLimit(x)) << x;
        last = SoftLimit(x);
    }
}

// The player's volume scales the whole mix before the limiter: two voices that the limiter
// bends at full volume come out exactly, scaled, at a lower one.
TEST(SdlMixer, ThePlayersVolumeAndMuteScaleTheOutput) {
    auto mix = [](std::optional<std::pair<int, bool>> volume) {
        Mixer mixer(44100, Exact(44100));
        const int wave = mixer.AddWave(MakeWave(44100, 2, {20000, -20000}));
        const int a = mixer.AddVoice(wave), b = mixer.AddVoice(wave);
        mixer.Play(a, false, 0, 0, 0);
        mixer.Play(b, false, 0, 0, 0);
        if (volume) mixer.SetOutputGain(OutputGain(volume->first, volume->second));
        return MixFrames(mixer, 1).front();
    };
    struct Case {
        int Percent;
        bool Mute;
        std::pair<int, int> Expected;
    };
    const Case cases[] = {
        {50, false, {10000, -10000}},  // a quarter of the amplitude: 40000 / 4
        {10, false, {400, -400}},        {0, false, {0, 0}}, {100, true, {0, 0}},
        {100, false, mix(std::nullopt)},  // the mix as the game made it, bent by the limiter
    };
    for (const Case& c : cases)
        EXPECT_EQ(mix(std::pair{c.Percent, c.Mute}), c.Expected) << c.Percent << " mute " << c.Mute;
}

TEST(SdlMixer, PlayRestartsStopSilencesResetDropsAll) {
    Mixer mixer(44100, Exact(44100));
    const int voice = mixer.AddVoice(mixer.AddWave(MakeWave(44100, 1, {1, 2, 3, 4})));
    mixer.Play(voice, true, 0, 0, 0);
    MixFrames(mixer, 3);
    mixer.Play(voice, true, 0, 0, 0);
    EXPECT_EQ(Lefts(MixFrames(mixer, 2)), (std::vector<int>{1, 2}));
    mixer.Stop(voice);
    EXPECT_FALSE(mixer.Playing(voice));
    EXPECT_EQ(Lefts(MixFrames(mixer, 2)), (std::vector<int>{0, 0}));

    mixer.Reset();
    EXPECT_THROW(mixer.AddVoice(0), std::out_of_range);
    EXPECT_THROW(mixer.Playing(voice), std::out_of_range);
    EXPECT_EQ(mixer.AddWave(MakeWave(44100, 1, {5})), 0);  // handles start again from 0
}

// Fades of 4 frames at 1000 Hz, on a constant wave: the ramp's shape is plain to see.
TEST(SdlMixer, StartsFadeInStopsFadeOutAndATakeoverCrossesOver) {
    const MixerSettings fades{1000, 4, 1.0f};
    const std::vector<int> rise{0, 1464, 5000, 8536, 10000, 10000};
    const std::vector<int> fall{10000, 8536, 5000, 1464, 0, 0};
    Mixer mixer(1000, fades);
    const int voice =
        mixer.AddVoice(mixer.AddWave(MakeWave(1000, 1, std::vector<std::int16_t>(100, 10000))));

    mixer.Play(voice, true, 0, 0, 0);
    EXPECT_EQ(Lefts(MixFrames(mixer, 6)), rise);
    // A restart while it plays: the old sound fades out as the new one fades in, and on a
    // steady sound the two add up to it exactly, with no dip.
    mixer.Play(voice, true, 0, 0, 0);
    EXPECT_EQ(Lefts(MixFrames(mixer, 6)), (std::vector<int>(6, 10000)));
    mixer.Stop(voice);
    EXPECT_FALSE(mixer.Playing(voice));  // stopped at once for the wave list
    EXPECT_EQ(Lefts(MixFrames(mixer, 6)), fall);

    // Stopped half-way up, it falls from where it got to, not from full.
    mixer.Play(voice, false, 0, 0, 0);
    EXPECT_EQ(Lefts(MixFrames(mixer, 3)), (std::vector<int>{0, 1464, 5000}));
    mixer.Stop(voice);
    EXPECT_EQ(Lefts(MixFrames(mixer, 5)), (std::vector<int>{8536, 7286, 4268, 1250, 0}));
    // Reset drops the fading tails with the waves they play.
    mixer.Play(voice, true, 0, 0, 0);
    MixFrames(mixer, 8);
    mixer.Stop(voice);
    mixer.Reset();
    EXPECT_EQ(Lefts(MixFrames(mixer, 2)), (std::vector<int>{0, 0}));
}

// Power of one frequency in a signal (the Goertzel filter), for the resampler's images.
double PowerAt(const std::vector<int>& signal, double frequency, int rate) {
    const double w = 2 * M_PI * frequency / rate, k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (int x : signal) {
        const double s = x + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

TEST(SdlMixer, TheSumIsResampledToTheDeviceRateWithoutImages) {
    // A 5 kHz tone at 22,050 Hz: sample-and-hold or linear interpolation up to 44,100 Hz
    // would leave its image at 22,050 - 5,000 = 17,050 Hz some 20 to 40 dB down.
    constexpr int kRate = 22050, kTone = 5000;
    std::vector<std::int16_t> tone(kRate);
    for (int i = 0; i < kRate; ++i)
        tone[i] =
            static_cast<std::int16_t>(std::lround(15000 * std::sin(2 * M_PI * kTone * i / kRate)));
    for (int outputRate : {44100, 48000}) {
        Mixer mixer(outputRate, {kRate, 0, 1.0f});
        const int voice = mixer.AddVoice(mixer.AddWave(MakeWave(kRate, 1, tone)));
        mixer.Play(voice, true, 0, 0, 0);
        MixFrames(mixer, outputRate / 10);  // past the filter's start
        const std::vector<int> out = Lefts(MixFrames(mixer, outputRate / 2));
        const double tonePower = PowerAt(out, kTone, outputRate);
        const double image = PowerAt(out, kRate - kTone, outputRate);
        EXPECT_GT(10 * std::log10(tonePower / image), 90) << outputRate;
        // The tone keeps its level through the conversion.
        int peak = 0;
        for (int x : out) peak = std::max(peak, std::abs(x));
        EXPECT_NEAR(peak, 15000, 150) << outputRate;
    }
}

// --- Gamepads -------------------------------------------------------------------------

TEST(SdlGamepad, AxesAndDpadInTheJoystickRange) {
    const std::pair<int, int> axes[] = {
        {-32768, -1000}, {-32767, -1000}, {-16384, -500}, {0, 0}, {16384, 500}, {32767, 1000},
    };
    for (auto [raw, scaled] : axes)
        EXPECT_EQ(ScaleAxis(static_cast<std::int16_t>(raw)), scaled) << raw;

    struct Case {
        Dpad Pad;
        int X, Y;
    };
    const Case cases[] = {
        {{}, 300, -200},                // the stick alone
        {{.Left = true}, -1000, -200},  // a pressed direction is full deflection
        {{.Down = true, .Right = true}, 1000, 1000},
        {{.Up = true, .Down = true}, 300, -200},  // both ways at once cancel
    };
    for (const Case& c : cases) {
        const JoystickAxes a = WithDpad({300, -200}, c.Pad);
        EXPECT_EQ(a.X, c.X);
        EXPECT_EQ(a.Y, c.Y);
    }
}

// --- The application on the dummy drivers ---------------------------------------------

// Puts SDL on drivers that need neither a display nor a sound card, or on a named one.
class SdlDrivers : public ::testing::Test {
  protected:
    static std::unique_ptr<Application> Make(const char* video = "dummy") {
        setenv("SDL_VIDEODRIVER", video, 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return MakeSdlApplication(DisplayOptions{});
    }
};

using SdlKeys = SdlDrivers;

TEST_F(SdlKeys, CodesNameTheKeysOfTheLayout) {
    auto app = Make();  // the layout comes from the video system
    const std::pair<std::uint16_t, const char*> cases[] = {
        {'A', "A"},         {'H', "H"},           {'J', "J"},         {'K', "K"},
        {'L', "L"},         {'Z', "Z"},           {'0', "0"},         {'9', "9"},
        {0x25, "Left"},     {0x26, "Up"},         {0x27, "Right"},    {0x28, "Down"},
        {0x60, "Keypad 0"}, {0x62, "Keypad 2"},   {0x68, "Keypad 8"}, {0x69, "Keypad 9"},
        {0x0D, "Return"},   {0x1B, "Escape"},     {0x20, "Space"},    {0x70, "F1"},
        {0x7B, "F12"},      {0x10, "Left Shift"}, {0x07, ""},         {0xFF, ""},
    };
    for (auto [vk, name] : cases) EXPECT_EQ(KeyNameForVk(vk), name) << std::hex << vk;
}

TEST_F(SdlKeys, EveryKeyThatIsPolledGivesTheSameCodeWhenPressed) {
    auto app = Make();
    int mapped = 0;
    for (int vk = 0; vk <= 0xFF; ++vk)
        for (int scancode : ScancodesForVk(static_cast<std::uint16_t>(vk))) {
            if (scancode == 0) continue;
            ++mapped;
            EXPECT_EQ(VkForKey(KeycodeForScancode(scancode), scancode, true), vk)
                << std::hex << vk << " scancode " << std::dec << scancode;
        }
    EXPECT_GT(mapped, 80);  // letters, digits, keypad, F-keys and the rest are all there
}

// The settings name keys from a table of their own; each name must be SDL's name of a key
// that gives the name's code, or a binding would land on another key than the one named.
TEST_F(SdlKeys, EverySettingsNameIsSdlsNameOfAKeyGivingItsCode) {
    auto app = Make();
    for (const NamedKey& k : KeyNames()) {
        const SDL_Scancode sc = SDL_GetScancodeFromName(k.Name.c_str());
        ASSERT_NE(sc, SDL_SCANCODE_UNKNOWN) << k.Name;
        EXPECT_EQ(VkForKey(KeycodeForScancode(sc), sc, true), k.Vk) << k.Name;
    }
}

TEST_F(SdlKeys, KeypadAndLayoutCases) {
    auto app = Make();
    auto press = [](std::uint16_t polledAs, int which, bool numLock) {
        const int sc = ScancodesForVk(polledAs)[which];
        return VkForKey(KeycodeForScancode(sc), sc, numLock);
    };
    EXPECT_EQ(press(0x0D, 1, true), 0x0D);  // the keypad's Enter is Enter
    // Without Num Lock the keypad's digits are the keys printed under them.
    EXPECT_EQ(press(0x68, 0, false), vk::Up);
    EXPECT_EQ(press(0x62, 0, false), vk::Down);
    EXPECT_EQ(press(0x64, 0, false), vk::Left);
    EXPECT_EQ(press(0x66, 0, false), vk::Right);
    EXPECT_EQ(press(0x6E, 0, false), 0x2E);  // the keypad's point is Delete
    // A letter comes from what the layout puts on the key, not from its place (SDL's
    // keycode of a letter is its lower-case character): on a French keyboard the key in
    // the place of A gives Q, and the place of M holds a comma, which is no letter.
    const int placeOfA = ScancodesForVk('A')[0], placeOfM = ScancodesForVk('M')[0];
    EXPECT_EQ(VkForKey('q', placeOfA, true), 'Q');
    EXPECT_EQ(VkForKey(',', placeOfM, true), std::nullopt);
}

// The renderer can lose the window's textures (its targets or its whole device reset): the
// display says so once, and Restore makes them again for the next frame.
TEST_F(SdlDrivers, WindowOpensPresentsAndComesBackWhenLost) {
    auto app = Make();
    DisplayBackend& display = app->Display();
    display.ShowCursor(false);
    display.Open(kSurfaceWidth, kSurfaceHeight);
    Surface surface(kSurfaceWidth, kSurfaceHeight);
    ClearSurface(surface, ToPixel(0x336699));
    display.Present(surface);
    EXPECT_FALSE(display.Lost());
    for (const SDL_EventType reset : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
        SCOPED_TRACE(reset);
        AppEvent event;
        while (app->PollEvent(event)) {
        }  // the window's own events of its showing
        SDL_Event e{};
        e.type = reset;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        EXPECT_FALSE(app->PollEvent(event));  // nothing the game hears of
        EXPECT_TRUE(display.Lost());
        EXPECT_FALSE(display.Lost());  // said once
        EXPECT_TRUE(display.Restore());
        display.Present(surface);
        EXPECT_FALSE(display.Lost());
    }
    display.Open(kSurfaceWidth, kSurfaceHeight);  // a second showing keeps the window
    display.Present(surface);
    EXPECT_FALSE(display.Lost());
}

TEST_F(SdlDrivers, WithoutADisplayOpenFailsAndTheErrorGoesToStderr) {
    auto app = Make("no-such-driver");
    try {
        app->Display().Open(kSurfaceWidth, kSurfaceHeight);
        FAIL() << "opened without a display";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "Display mode cannot be changed (800x600 16bit)");
    }
    ::testing::internal::CaptureStderr();
    app->ShowError("Display mode cannot be changed (800x600 16bit)");  // no message box to wait on
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "brizolan: Display mode cannot be changed (800x600 16bit)\n");
}

TEST_F(SdlDrivers, SoundDeviceVoicesStartAndStop) {
    auto app = Make();
    AudioDevice* audio = app->Audio();
    ASSERT_NE(audio, nullptr);
    const int voice = audio->AddVoice(
        audio->AddWave(MakeWave(22050, 1, std::vector<std::int16_t>(22050 * 60, 100))));
    EXPECT_FALSE(audio->Playing(voice));
    audio->Play(voice, false, 0, 0, 0);
    EXPECT_TRUE(audio->Playing(voice));  // a minute long: still playing when asked
    audio->Stop(voice);
    EXPECT_FALSE(audio->Playing(voice));
    audio->Reset();
    EXPECT_EQ(audio->AddWave(MakeWave(22050, 1, {1})), 0);
}

// An event sent to a window that does not exist, on a connection of its own: Xlib alone would
// print the failure and end the process; reported, the program goes on.
TEST(SdlX11, AFailedXRequestIsReportedAndTheProgramGoesOn) {
    testing::VirtualScreen screen(testing::TempDir("x-errors"));
    if (screen.Display().empty()) GTEST_SKIP() << "no virtual X server here";
    const std::string display = screen.Display();
    EXPECT_EXIT(
        {
            ReportFailedXRequests();
            if (!SendToAMissingWindow(display)) std::_Exit(3);
            std::cerr << "and went on" << std::endl;
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        "an X request failed, the game goes on: BadWindow.*\\n.*and went on");
}

// The wait between two ticks sleeps on the X connection: it lasts until its time when
// nothing comes, and whatever the X server sends the window ends it at once, long before.
TEST(SdlX11, TheWaitForATickEndsAtItsTimeOrWhenTheXServerSendsSomething) {
    testing::VirtualScreen screen(testing::TempDir("x-wait"));
    if (screen.Display().empty()) GTEST_SKIP() << "no virtual X server here";
    const std::string display = screen.Display();
    EXPECT_EXIT(
        {
            setenv("DISPLAY", display.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("SDL_AUDIODRIVER", "none", 1);
            DisplayOptions options;
            options.Windowed = true;
            options.Path = PresentPath::Software;
            SdlApplication app(options, "x-wait");
            app.Display().Open(kSurfaceWidth, kSurfaceHeight);
            auto& window = static_cast<SdlDisplay&>(app.Display());
            AppEvent event;
            while (app.PollEvent(event)) {
            }
            const std::uint64_t due = app.NowUs() + 50000;
            while (app.NowUs() < due) {
                app.WaitUntil(due);
                while (app.PollEvent(event)) {
                }
            }
            std::thread send([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (!SendToWindow(display, window.Window())) std::_Exit(3);
            });
            const std::uint64_t start = app.NowUs();
            app.WaitUntil(start + 600'000'000);  // ten minutes
            send.join();
            std::cerr << "woken after " << (app.NowUs() - start < 60'000'000 ? "less" : "more")
                      << " than a minute" << std::endl;
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "woken after less than a minute");
}

}  // namespace
}  // namespace brizolan
