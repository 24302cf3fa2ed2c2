#include "app/window_run.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/output_file.h"
#include "app/shots.h"
#include "app/signals.h"
#include "game/screens.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/port.h"

namespace brizolan {

namespace {

constexpr std::uint64_t kInactiveWaitUs = 20000;  // how often a stopped game looks for events

}  // namespace

// One game from the main menu (or the part asked for) to its end: the game window, its
// outputs, the script being played into it.
struct WindowRun::Game {
    Game(Application& app, InputSource& input, const RunPlan& plan, bool keepFrames)
        : formek(app.Display(), app.Audio(), input, PacedTickRate(plan.Opts)),
          session(formek, plan.Opts, keepFrames) {}
    TFormek formek;
    Session session;
    std::optional<ScriptPlayer> player;
    std::optional<int> scriptLag;  // the script's next tick, its commands handled
    std::optional<SalvageOnExit> salvage;
};

WindowRun::WindowRun(Application& app, RunPlan& plan, DoorTraits door)
    : app_(app),
      door_(door),
      plan_(plan),
      o_(plan.Opts),
      scripted_(!plan.Opts.Script.empty()),
      player_(RunSettings(plan.Opts, plan.WriteBack ? plan.WriteBack->Saved() : Settings{})),
      keyMap_(plan.Opts.Keys),
      notices_(app, RunLanguage(plan.Opts)),
      menu_(player_, door.RemembersFullScreen) {
    player_.Keys = plan.Opts.Keys;
    menu_.SetLanguage(RunLanguage(plan.Opts));
    // A script's focus is its own: the devices' focus is not asked.
    if (!scripted_) focused_ = app_.Input().HasFocus();
}

WindowRun::~WindowRun() = default;

bool WindowRun::Start() {
    if (app_.Audio()) app_.Audio()->SetOutputVolume(player_.Volume, player_.Mute);
    return StartGame();
}

bool WindowRun::StartGame() {
    InputSource& input = scripted_ ? static_cast<InputSource&>(scriptInput_) : app_.Input();
    // The frames are kept for the script's shots; the screenshot key takes the frame the
    // display shows when it is pressed, so a player's run copies no frame a tick.
    game_ = std::make_unique<Game>(app_, input, plan_, plan_.Shots);
    TFormek& formek = game_->formek;
    formek.Seed = games_ == 0 ? o_.Seed : std::nullopt;
    formek.OnError = [this](const std::string& m) { ShowError(m); };
    if (!scripted_) {
        formek.DXInput.SetKeys(SteeringTable(o_.Keys));
        formek.DXInput.DeadZone = o_.DeadZone;
    }
    if (!game_->session.Start([this](const std::string& m) { ShowError(m); },
                              games_ == 0 ? o_.Part : 0)) {
        ended_ = true;
        status_ = 1;
        return false;
    }
    game_->salvage.emplace(game_->session);
    if (scripted_) game_->player.emplace(game_->session, plan_.Script, scriptInput_, o_);
    active_ = focused_ && !paused_ && !menuOpen_;
    return true;
}

// Playing again after a crash or the last ending: only for a player at the window, not in a
// run that writes a trace or a recording of one game, or that is cut short.
bool WindowRun::PlayAgain() const {
    return !scripted_ && o_.After == AfterGame::Menu && o_.Trace.empty() &&
           (o_.Record.empty() || door_.RecordsEachGame) && !o_.MaxTicks;
}

WindowRun::Step WindowRun::Advance() {
    Step step;
    if (ended_) {
        step.Ended = true;
        return step;
    }
    std::string failure;
    try {
        const Next next = NextStep();
        if (next.What == Next::Kind::Tick) {
            game_->session.Tick(next.Lag);
            game_->scriptLag.reset();
            step.Ticked = true;
            step.WakeUs = WakeAfterTick();
            return step;
        }
        if (next.What == Next::Kind::Wait) {
            step.WakeUs = next.UntilUs;
            return step;
        }
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!EndGame(failure)) step.Ended = true;
    return step;
}

WindowRun::Next WindowRun::NextStep() {
    Game& g = *game_;
    // A script's commands before its next tick (key presses, shots) are played first.
    if (scripted_ && !g.scriptLag) {
        g.scriptLag = g.player->NextTick();
        if (!g.scriptLag) return {Next::Kind::Over};
    }
    if (!Pump() || g.session.Done()) return {Next::Kind::Over};
    const std::uint64_t now = app_.NowUs();
    if (!active_) return {Next::Kind::Wait, 0, now + kInactiveWaitUs};
    const auto lag = g.formek.DXTimer.Idle(now);
    // Unpaced, the next tick is due as soon as a millisecond has passed.
    if (!lag)
        return {Next::Kind::Wait, 0,
                g.formek.DXTimer.TickRate() > 0 ? g.formek.DXTimer.NextDueUs() : now};
    return {Next::Kind::Tick, scripted_ ? *g.scriptLag : *lag};
}

// One look at the events a tick: the one before the tick serves the wait after it too, since
// the wait ends on whatever arrives in the meantime (during the tick or the wait) and the next
// step's look handles it before the next tick. A script's commands, a game that the tick
// ended and an unpaced game take their next step at once.
std::uint64_t WindowRun::WakeAfterTick() const {
    const Game& g = *game_;
    if (scripted_ || !active_ || g.session.Done() || g.formek.Closed() ||
        g.formek.DXTimer.TickRate() <= 0)
        return 0;
    return g.formek.DXTimer.NextDueUs();
}

bool WindowRun::EndGame(const std::string& failure) {
    Game& g = *game_;
    // The outputs are finished before any message box, which may wait for good.
    std::vector<std::string> messages;
    const bool ok =
        g.session.Finish([&](const std::string& m) { messages.push_back(m); }) && failure.empty();
    g.salvage.reset();
    if (!failure.empty()) ShowError(failure);
    for (const std::string& m : messages) ShowError(m);
    furthestPart_ = std::max(furthestPart_, g.session.FurthestPart());
    const int screen = g.formek.Game.State.Screen;
    // The game closes itself after a crash and after the last ending picture; a new game
    // starts on the main menu then, as a new start of the program would.
    if (!ok || EndSignal() || !PlayAgain() || quit_ || !g.formek.Closed() ||
        (screen != ScreenCrashed && screen != ScreenEnding2)) {
        ended_ = true;
        status_ = EndStatus(ok);
        return false;
    }
    ++games_;
    return StartGame();
}

bool WindowRun::Pump() {
    TFormek& formek = game_->formek;
    AppEvent e;
    while (app_.PollEvent(e)) {
        switch (e.Type) {
            case AppEvent::Kind::KeyDown:
                OnKey(e);
                break;
            case AppEvent::Kind::FocusGained:
            case AppEvent::Kind::FocusLost:
                if (scripted_) break;
                focused_ = e.Type == AppEvent::Kind::FocusGained;
                SetActive();
                break;
            case AppEvent::Kind::Quit:
                quit_ = true;
                formek.Close();
                break;
        }
    }
    if (!scripted_ && !menuOpen_)
        notices_.Update(app_.NowUs(), paused_,
                        PlayAgain() && formek.Game.State.Screen == ScreenCrashed);
    return !formek.Closed();
}

void WindowRun::OnKey(const AppEvent& e) {
    if (scripted_) return;
    TFormek& formek = game_->formek;
    const KeyPress press = e.FromPad ? KeyPress{e.Key, std::nullopt} : keyMap_.Translate(e.Key);
    const bool optionsKey = e.FromPad ? e.Key == kPadOptionsKey : press.Program == Action::Options;
    if (menuOpen_) return OnMenuKey(e, optionsKey);
    if (optionsKey) return OpenMenu();
    // A pad's left and right are the options menu's alone: the game has always steered by
    // the pad's held directions, never by presses of them.
    if (e.FromPad && (e.Key == vk::Left || e.Key == vk::Right)) return;
    if (press.Program) return OnProgramAction(*press.Program);
    // No keys reach the game while it is paused, as none arrive while the window is not
    // active.
    if (!press.GameKey || paused_) return;
    if (PlayAgain() && *press.GameKey == vk::Escape && formek.Game.State.Screen == ScreenCrashed) {
        quit_ = true;
        formek.Close();
        return;
    }
    game_->session.Key(*press.GameKey);
}

void WindowRun::OnProgramAction(Action action) {
    if (action == Action::Pause) {
        paused_ = !paused_;
        SetActive();
        return;
    }
    if (action == Action::Screenshot) {
        if (door_.Screenshots) TakeScreenshot();
        return;
    }
    if (!ChangeVolume(action, player_.Volume, player_.Mute)) return;
    if (app_.Audio()) app_.Audio()->SetOutputVolume(player_.Volume, player_.Mute);
    if (menuOpen_) return ShowMenu();
    notices_.Flash(VolumeText(player_.Volume, player_.Mute, RunLanguage(o_)), app_.NowUs());
}

// In the menu the arrows, Enter, Escape and Delete always work, and the player's own keys
// for the game's actions do what those do; the program's keys keep their actions (the
// volume shows in the menu's line), and the options key closes it. A key the menu waits
// for is bound whatever it is; a pad's button then leaves the binding as it was.
void WindowRun::OnMenuKey(const AppEvent& e, bool optionsKey) {
    static constexpr std::uint16_t kFixed[] = {vk::Up,     vk::Down,   vk::Left, vk::Right,
                                               vk::Return, vk::Escape, 0x2E,     0x08};
    OptionsMenu::Change change;
    if (menu_.WaitingForKey()) {
        change = menu_.Key(0, e.FromPad ? std::nullopt : std::optional<std::uint16_t>(e.Key));
    } else {
        if (optionsKey) return CloseMenu();
        const KeyPress press = e.FromPad ? KeyPress{e.Key, std::nullopt} : keyMap_.Translate(e.Key);
        const bool fixed =
            std::find(std::begin(kFixed), std::end(kFixed), e.Key) != std::end(kFixed);
        if (!fixed && press.Program) return OnProgramAction(*press.Program);
        const std::uint16_t menuKey = fixed ? e.Key : press.GameKey.value_or(e.Key);
        change = menu_.Key(menuKey, e.FromPad ? std::nullopt : std::optional<std::uint16_t>(e.Key));
    }
    ApplyMenuChange(change);
    if (change.Close) return CloseMenu();
    ShowMenu();
}

void WindowRun::OpenMenu() {
    if (door_.RemembersFullScreen) player_.FullScreen = app_.FullScreen();
    menuOpen_ = true;
    menu_.Open();
    SetActive();
    ShowMenu();
}

void WindowRun::CloseMenu() {
    menuOpen_ = false;
    app_.ShowOverlay(nullptr);
    notices_.Forget();
    SetActive();
    SaveSettings();
}

void WindowRun::ShowMenu() {
    const Overlay picture = menu_.Picture();
    app_.ShowOverlay(&picture);
}

// A setting the menu changed goes into the run's options: the sound and the window change at
// once, the keys at once, the speed and the assists with the next game, which reads them.
void WindowRun::ApplyMenuChange(const OptionsMenu::Change& change) {
    if (change.Row && change.Row->Option.Set) {
        const OptionRow& row = *change.Row;
        row.Option.Set(plan_.Opts, row.Setting.Get(player_));
        if (row.Key == "volume" || row.Key == "mute") {
            if (app_.Audio()) app_.Audio()->SetOutputVolume(player_.Volume, player_.Mute);
        } else if (row.Key == "fullscreen" || row.Key == "scale" || row.Key == "filter") {
            app_.ChangeWindow(plan_.Opts.Display);
        }
    }
    if (change.Keys) {
        plan_.Opts.Keys = player_.Keys;
        keyMap_ = KeyPressMap(player_.Keys);
        game_->formek.DXInput.SetKeys(SteeringTable(player_.Keys));
    }
}

// The ticks stop while the window is not active, the player paused or the options menu is
// open; each is recorded as the focus changes it behaves as, so that a recording replays
// alike.
void WindowRun::SetActive() {
    const bool now = focused_ && !paused_ && !menuOpen_;
    if (now == active_) return;
    active_ = now;
    // Coming back, the first tick counts only the time since.
    if (active_) game_->formek.DXTimer.Activated(app_.NowUs());
    game_->session.Focus(active_);
}

// Writes the frame the game presented last, as the headless screenshot has it; the notice
// says where it went.
void WindowRun::TakeScreenshot() {
    const TDXDraw& draw = game_->formek.DXDraw;
    try {
        if (draw.Presents() == 0) return;
        const std::string folder = ScreenshotFolder();
        if (folder.empty()) throw GameError("No folder for screenshots: HOME is not set");
        std::filesystem::create_directories(PathFromUtf8(folder));
        const std::string path = FreeShotPath(folder, std::time(nullptr));
        const std::vector<std::uint8_t> png = EncodePng(ToStoredPicture(draw.PresentedFrame()));
        OutputFile out;
        out.Open(path);
        out.Write({reinterpret_cast<const char*>(png.data()), png.size()});
        out.Commit();
        notices_.Flash(
            std::string(Translate(RunLanguage(o_), "Snímek uložen:")) + "\n" + ShortPath(path),
            app_.NowUs());
    } catch (const std::exception& e) {
        PrintError(e.what());
        notices_.Flash(std::string(Translate(RunLanguage(o_), "Snímek nelze uložit")),
                       app_.NowUs());
    }
}

// The message box waits for the player; once a signal has asked the run to end, or while
// the box waits, nobody may be there, so the signal is not kept waiting.
void WindowRun::ShowError(const std::string& message) {
    if (EndSignal()) return PrintError(message);
    SignalsEndAtOnce atOnce;
    app_.ShowError(Printable(message));
}

void WindowRun::SaveSettings() {
    if (scripted_ || !plan_.WriteBack) return;
    Settings now = player_;
    now.FullScreen =
        door_.RemembersFullScreen ? app_.FullScreen() : plan_.WriteBack->Saved().FullScreen;
    now.ReachedPart = plan_.WriteBack->Saved().ReachedPart;
    const int reached = std::max(furthestPart_, game_ ? game_->session.FurthestPart() : 0);
    now.ReachedPart = std::max(now.ReachedPart, reached);
    plan_.WriteBack->Save(now, PrintError);
}

long long WindowRun::Ticks() const {
    return game_ ? game_->session.Ticks() : -1;
}

const GameState* WindowRun::State() const {
    return game_ ? &game_->formek.Game.State : nullptr;
}

}  // namespace brizolan
