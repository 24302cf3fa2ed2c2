// The program in a browser. The page passes the options of its address as a command line
// (index.html) and puts the data files in /data. The browser owns the loop: each frame
// callback handles the waiting events and runs the ticks that are due, as the native loop
// does between its waits; a scripted run unpaced (tick rate 0) runs as many ticks per frame
// as fit in a few milliseconds, so that the page stays responsive. The player's settings
// are the native file's text, kept in the browser's storage.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bindings.h"
#include "app/notices.h"
#include "app/session.h"
#include "app/settings.h"
#include "app/trace.h"
#include "platform/data_file.h"
#include "platform/headless/headless.h"
#include "platform/web/web_application.h"

namespace brizolan {

namespace {

constexpr double kUnpacedSliceMs = 12;

void PrintError(const std::string& message) {
    std::cerr << "brizolan: " << message << std::endl;
}

// The settings kept in the browser, read as the native program reads its file: a line that
// cannot be read is named on the console and keeps the default; storage that cannot be
// used at all is named once, and the run takes the defaults and writes nothing back.
struct StoredSettings {
    bool Used = false;  // read (or found empty), so written back too
    Settings Values;
};
StoredSettings LoadStoredSettings() {
    StoredSettings stored;
    try {
        const std::optional<std::string> text = ReadStoredSettings();
        stored.Used = true;
        if (!text) return stored;
        std::vector<std::string> problems;
        stored.Values = ParseSettings(*text, problems);
        // "line N: why" as "brizolan.settings:N: why", as natively with the file's name.
        for (const std::string& p : problems)
            PrintError(std::string(kSettingsStorageKey) + ":" + p.substr(5));
    } catch (const std::exception& e) {
        PrintError(e.what());
        stored = {};
    }
    return stored;
}

// clang-format off
EM_JS(void, JsRunEnded, (int status), {
    if (Module.onRunEnded) Module.onRunEnded(status);
});
// clang-format on

class WebRun {
  public:
    // stored: the settings the run started with, when they are to be written back.
    WebRun(Options options, std::string script, std::optional<Settings> stored)
        : options_(std::move(options)),
          script_(std::move(script)),
          app_(MakeWebApplication(options_.Display)),
          scriptedRun_(!options_.Script.empty()),
          formek_(app_->Display(), app_->Audio(),
                  scriptedRun_ ? static_cast<InputSource&>(scripted_) : app_->Input(),
                  PacedTickRate(options_)),
          session_(formek_, options_),
          player_(session_, script_, scripted_, options_),
          keyMap_(options_.Keys),
          notices_(*app_),
          stored_(std::move(stored)),
          volume_(options_.Volume),
          mute_(options_.Mute) {
        formek_.Seed = options_.Seed;
        formek_.OnError = [this](const std::string& m) { app_->ShowError(m); };
        if (!scriptedRun_) {
            formek_.DXInput.SetKeys(SteeringTable(options_.Keys));
            formek_.DXInput.DeadZone = options_.DeadZone;
        }
        if (app_->Audio()) app_->Audio()->SetOutputVolume(volume_, mute_);
        focused_ = app_->Input().HasFocus();
        active_ = focused_;
    }

    bool Start() {
        return session_.Start([this](const std::string& m) { app_->ShowError(m); }, options_.Part);
    }

    // Writes what the player changed, as the native program writes its file at the end:
    // the volume, mute and the furthest part reached, each into its own line of the text
    // the storage holds now (another tab may have changed other lines). A browser tab has
    // no orderly end, so this runs when the page is hidden or closed and when the run ends;
    // a failure is named on the console, and the next call tries again.
    void SaveSettings() {
        if (!stored_) return;
        Settings now = *stored_;
        now.Volume = volume_;
        now.Mute = mute_;
        now.ReachedPart = std::max(now.ReachedPart, session_.FurthestPart());
        const SettingValues changes = ChangedValues(*stored_, now);
        if (changes.empty()) return;
        try {
            StoreSettings(UpdateSettingsText(ReadStoredSettings().value_or(""), changes));
            stored_ = now;
        } catch (const std::exception& e) {
            PrintError(e.what());
        }
    }

    // One frame of the browser; answers false when the run has ended.
    bool Frame() {
        const bool more = Run();
        if (!scriptedRun_) notices_.Update(app_->NowUs(), paused_, false);
        app_->ShowFrame();
        return more;
    }

    // Finishes the outputs, reporting each failure; answers whether all were written.
    bool Finish() { return session_.Finish(PrintError); }
    long long Ticks() const { return session_.Ticks(); }
    const GameState& State() const { return formek_.Game.State; }
    // The level and the milliseconds of each tick of a script, for the benchmark.
    std::vector<std::pair<int, double>> TickTimes;

  private:
    bool Run() {
        try {
            if (!Pump()) return false;
            if (scriptedRun_) return FrameOfScript();
            while (active_ && !session_.Done()) {
                const auto lag = formek_.DXTimer.Idle(app_->NowUs());
                if (!lag) break;
                session_.Tick(*lag);
                if (!Pump()) return false;
            }
            return !session_.Done();
        } catch (const std::exception& e) {
            app_->ShowError(e.what());
            return false;
        }
    }

    // Handles the waiting events; answers false when the game has closed its window.
    bool Pump() {
        AppEvent e;
        while (app_->PollEvent(e)) {
            switch (e.Type) {
                case AppEvent::Kind::KeyDown: {
                    if (scriptedRun_) break;
                    // The player's bindings, the program's own keys as natively.
                    const KeyPress press = keyMap_.Translate(e.Key);
                    if (press.Program) {
                        Program(*press.Program);
                        break;
                    }
                    if (press.GameKey && !paused_) session_.Key(*press.GameKey);
                    break;
                }
                case AppEvent::Kind::FocusGained:
                case AppEvent::Kind::FocusLost:
                    if (scriptedRun_) break;
                    focused_ = e.Type == AppEvent::Kind::FocusGained;
                    SetActive();
                    break;
                case AppEvent::Kind::Quit:
                    formek_.Close();
                    break;
            }
        }
        return !formek_.Closed();
    }

    // The ticks run while the page has the focus and the player has not paused.
    void SetActive() {
        const bool now = focused_ && !paused_;
        if (now == active_) return;
        active_ = now;
        // Coming back, the first tick counts only the time since.
        if (active_) formek_.DXTimer.Activated(app_->NowUs());
        session_.Focus(active_);
    }

    // The volume keys and the pause as natively; a browser has no folder for screenshots.
    void Program(Action action) {
        if (action == Action::Pause) {
            paused_ = !paused_;
            SetActive();
            return;
        }
        if (!ChangeVolume(action, volume_, mute_)) return;
        if (app_->Audio()) app_->Audio()->SetOutputVolume(volume_, mute_);
        notices_.Flash(VolumeText(volume_, mute_), app_->NowUs());
    }

    bool FrameOfScript() {
        const bool paced = formek_.DXTimer.TickRate() > 0;
        const double sliceEnd = emscripten_get_now() + kUnpacedSliceMs;
        while (paced ? formek_.DXTimer.Idle(app_->NowUs()).has_value()
                     : emscripten_get_now() < sliceEnd) {
            const auto lag = player_.NextTick();
            if (!lag) return false;
            const double start = emscripten_get_now();
            session_.Tick(*lag);
            TickTimes.push_back({formek_.Game.State.Level, emscripten_get_now() - start});
        }
        return !session_.Done();
    }

    Options options_;
    std::string script_;  // the script's text, read by the player as it plays
    std::unique_ptr<WebApplication> app_;
    bool scriptedRun_;
    HeadlessInput scripted_;  // a script's input stands in for the devices
    TFormek formek_;
    Session session_;
    ScriptPlayer player_;
    KeyPressMap keyMap_;
    Notices notices_;
    std::optional<Settings> stored_;  // what the storage holds of this run's settings
    int volume_;
    bool mute_;
    bool focused_ = true, paused_ = false, active_ = true;
};

std::unique_ptr<WebRun> run;
std::vector<std::pair<int, double>> tickTimes;  // of the run that ended

void Frame() {
    if (run->Frame()) return;
    emscripten_cancel_main_loop();
    run->SaveSettings();
    const int status = run->Finish() ? 0 : 1;
    tickTimes = std::move(run->TickTimes);
    run.reset();  // closes the trace and the recording
    JsRunEnded(status);
}

}  // namespace

}  // namespace brizolan

// For the page's test hook: the ticks run so far, and the game's state as the trace has it.
extern "C" EMSCRIPTEN_KEEPALIVE double brizolan_ticks() {
    return brizolan::run ? static_cast<double>(brizolan::run->Ticks()) : -1;
}
// The level and milliseconds of each tick of the scripted run that ended: "level ms,...".
extern "C" EMSCRIPTEN_KEEPALIVE const char* brizolan_tick_times() {
    static std::string text;
    text.clear();
    for (const auto& [level, ms] : brizolan::tickTimes)
        text += std::to_string(level) + " " + std::to_string(ms) + ",";
    return text.c_str();
}
// For the page: writes the settings back when it is hidden or closed.
extern "C" EMSCRIPTEN_KEEPALIVE void brizolan_save_settings() {
    if (brizolan::run) brizolan::run->SaveSettings();
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* brizolan_state() {
    static std::string json;
    json = brizolan::run ? "{" + brizolan::StateJson(brizolan::run->State()) + "}" : "null";
    return json.c_str();
}

int main(int argc, char** argv) {
    using namespace brizolan;
    // Emscripten starts with a umask of 0777, which would make every output file unreadable
    // (outputs take the permissions of a file made the usual way); a shell's usual one.
    ::umask(022);
    try {
        Options o = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
        std::string script;
        if (!o.Script.empty()) {
            const auto bytes = ReadFileBytes(o.Script);
            script.assign(bytes.begin(), bytes.end());
            // The whole script is checked before the start, and its seed taken.
            ScriptReader reader(script);
            for (ScriptCommand c; reader.Next(c);)
                if (c.Type == ScriptCommand::Kind::Seed && !o.Seed) o.Seed = c.Seed;
        }
        // A scripted run depends on nothing the browser keeps, as a headless run natively
        // reads no settings file.
        if (!o.Script.empty()) o.NoSettings = true;
        const StoredSettings loaded = o.NoSettings ? StoredSettings{} : LoadStoredSettings();
        ApplySettings(o, loaded.Values);
        std::optional<Settings> stored;
        if (loaded.Used) stored = RunSettings(o, loaded.Values);
        if (!o.DataDir.empty()) std::filesystem::current_path(o.DataDir);
        run = std::make_unique<WebRun>(std::move(o), std::move(script), std::move(stored));
        if (!run->Start()) {
            JsRunEnded(1);
            return 1;
        }
    } catch (const std::exception& e) {
        PrintError(e.what());
        JsRunEnded(2);
        return 2;
    }
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
