// The browser door. The page passes the options of its address as a command line
// (index.html) and puts the data files in /data; the run is the native window's, driven by
// the browser's frame callback: each frame handles the waiting events and runs the ticks
// that are due, and a scripted run left unpaced (tick rate 0) runs as many ticks as fit in a
// few milliseconds, so that the page stays responsive, slice after slice without waiting for
// the display's frames. The player's settings are the native file's text, kept in the
// browser's storage. After the player ends the game the page says so, and a key press or a
// tap starts the program again.
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/run_plan.h"
#include "app/settings_store.h"
#include "app/trace.h"
#include "app/window_run.h"
#include "platform/web/web_application.h"

namespace brizolan {

namespace {

constexpr std::uint64_t kUnpacedSliceUs = 12000;

// The settings in the browser's storage, read and written as the native file is.
class StorageStore : public SettingsStore {
  public:
    std::optional<std::string> Read() override { return ReadStoredSettings(); }
    void Write(std::string_view text) override { StoreSettings(text); }
    std::string Name() const override { return kSettingsStorageKey; }
};

// A scripted run depends on nothing the browser keeps, as a headless run natively reads no
// settings file.
std::unique_ptr<SettingsStore> PageSettingsPlace(const Options& o) {
    if (!o.Script.empty()) return nullptr;
    return std::make_unique<StorageStore>();
}

// The page has no folder for screenshots, its full screen is the browser's, not a setting,
// and it records every game the player plays (index.html passes --record).
constexpr DoorTraits kPage{
    .Screenshots = false, .RemembersFullScreen = false, .RecordsEachGame = true};

struct Door {
    std::vector<std::string> args;
    std::unique_ptr<WebApplication> app;  // made once: it holds the page's event handlers
    std::optional<RunPlan> plan;
    std::unique_ptr<WindowRun> run;
    // The level and the milliseconds of each tick of a script, for the benchmark.
    std::vector<std::pair<int, double>> tickTimes, endedTickTimes;
};
Door door;

void EndRun() {
    door.run->SaveSettings();
    const int status = door.run->Status();
    door.endedTickTimes = std::move(door.tickTimes);
    door.tickTimes.clear();
    TellPageRunEnded(status, status == 0 && door.plan->Opts.Script.empty());
}

// One frame of the browser; answers false when the run has ended.
bool Frame() {
    WebApplication& app = *door.app;
    const bool paced = PacedTickRate(door.plan->Opts) > 0;
    const bool scripted = !door.plan->Opts.Script.empty();
    const std::uint64_t sliceEnd = app.RealNowUs() + kUnpacedSliceUs;
    for (;;) {
        const std::uint64_t start = app.RealNowUs();
        const WindowRun::Step step = door.run->Advance();
        if (step.Ended) {
            app.ShowFrame();
            EndRun();
            return false;
        }
        if (step.Ticked && scripted)
            door.tickTimes.push_back(
                {door.run->State()->Level, static_cast<double>(app.RealNowUs() - start) / 1000});
        // Paced, a frame ends once no tick is due: after a tick whose successor is not due
        // yet, without another look (no event can arrive while the frame runs).
        if ((paced && (!step.Ticked || step.WakeUs > app.NowUs())) || app.RealNowUs() >= sliceEnd)
            break;
    }
    app.ShowFrame();
    return true;
}

// Prepares and starts a run; an error before or at its start ends it at once.
void StartRun() {
    door.run.reset();
    door.plan.reset();
    auto prepared = PrepareRun(door.args, PageSettingsPlace);
    if (const int* status = std::get_if<int>(&prepared)) return TellPageRunEnded(*status, false);
    door.plan.emplace(std::move(std::get<RunPlan>(prepared)));
    if (!door.app) door.app = MakeWebApplication(door.plan->Opts.Display);
    door.app->DropEvents();
    door.app->StepClock(!door.plan->Opts.Script.empty() && PacedTickRate(door.plan->Opts) == 0);
    door.run = std::make_unique<WindowRun>(*door.app, *door.plan, kPage);
    if (!door.run->Start()) return TellPageRunEnded(door.run->Status(), false);
    // Unpaced, the slices follow one another without waiting for the display's frames.
    door.app->RunEachFrame(Frame, PacedTickRate(door.plan->Opts) == 0);
}

}  // namespace

}  // namespace brizolan

// What the page calls (EXPORTED_FUNCTIONS in CMakeLists.txt).
extern "C" {
void brizolan_restart();
double brizolan_ticks();
const char* brizolan_tick_times();
void brizolan_save_settings();
int brizolan_flying();
const char* brizolan_state();
}

// For the page: a key press or a tap after the player ended the game starts a new run.
extern "C" void brizolan_restart() {
    brizolan::StartRun();
}
// For the page's test hook: the ticks run so far, and the game's state as the trace has it.
extern "C" double brizolan_ticks() {
    return brizolan::door.run ? static_cast<double>(brizolan::door.run->Ticks()) : -1;
}
// The level and milliseconds of each tick of the scripted run that ended: "level ms,...".
extern "C" const char* brizolan_tick_times() {
    static std::string text;
    text.clear();
    for (const auto& [level, ms] : brizolan::door.endedTickTimes)
        text += std::to_string(level) + " " + std::to_string(ms) + ",";
    return text.c_str();
}
// For the page: writes the settings back when it is hidden or closed.
extern "C" void brizolan_save_settings() {
    if (brizolan::door.run) brizolan::door.run->SaveSettings();
}
// For the page: whether the plane is in flight (the screen is kept awake then).
extern "C" int brizolan_flying() {
    const brizolan::GameState* state = brizolan::door.run ? brizolan::door.run->State() : nullptr;
    return state && state->Screen == brizolan::ScreenPlaying ? 1 : 0;
}
extern "C" const char* brizolan_state() {
    static std::string json;
    const brizolan::GameState* state = brizolan::door.run ? brizolan::door.run->State() : nullptr;
    json = state ? "{" + brizolan::StateJson(*state) + "}" : "null";
    return json.c_str();
}

int main(int argc, char** argv) {
    // Emscripten starts with a umask of 0777, which would make every output file unreadable
    // (outputs take the permissions of a file made the usual way); a shell's usual one.
    ::umask(022);
    brizolan::door.args.assign(argv + 1, argv + argc);
    brizolan::StartRun();
    return 0;
}
