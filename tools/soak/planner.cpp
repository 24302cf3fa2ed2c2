#include "tools/soak/planner.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "app/formek.h"
#include "app/options.h"
#include "app/script.h"
#include "app/session.h"
#include "platform/codec.h"
#include "platform/headless/headless.h"
#include "sprites/game_sprites.h"

namespace brizolan::soak {

namespace {

// The player's own generator (splitmix64), so that a seed gives the same script with every
// standard library.
class Dice {
public:
    explicit Dice(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Between(int low, int high) { return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1)); }
    bool Chance(double p) { return static_cast<double>(Next() >> 11) * 0x1.0p-53 < p; }

private:
    std::uint64_t state_;
};

// The program's headless runs tick 100 times a second of virtual time, LagCount 10.
constexpr int kDefaultLag = 10;
// How far ahead the steering looks, in ticks, and how often it decides.
constexpr int kLookAhead = 60;
constexpr int kSteerTicks = 4;
// The plane's reach while steered (its edge margins), and a safety margin round its box.
constexpr int kPlaneMinX = 0, kPlaneMaxX = 685, kPlaneMinY = 0, kPlaneMaxY = 485;
constexpr int kMargin = 6;
// Ticks a run stays on a crash screen or the last ending before Enter may end it.
constexpr long long kDwellBeforeClosing = 1500;
// Chances per decision.
constexpr double kStormChance = 0.004, kFocusChance = 0.0015, kStrayKeyChance = 0.004;
constexpr double kGoalChance = 0.1;      // a key that takes the game on, off the flight
constexpr double kMissionChance = 0.25;  // the run plays the mission, else the endless game

class Player {
public:
    explicit Player(const PlanOptions& o)
        : options_(o),
          dice_(o.playerSeed),
          formek_(display_, &audio_, input_, 100),
          session_(formek_, programOptions_) {
        formek_.Seed = o.gameSeed;
        formek_.OnError = [this](const std::string&) { ++plan_.errors; };
        mission_ = dice_.Chance(kMissionChance);
    }

    Plan Play() {
        if (!session_.Start([this](const std::string&) { ++plan_.errors; })) {
            plan_.closed = true;
            return std::move(plan_);
        }
        while (plan_.ticks < options_.tickBudget && !formek_.Closed()) Decide();
        plan_.closed = formek_.Closed();
        plan_.script = "# soak input, player seed " + std::to_string(options_.playerSeed) + "\nseed " +
                       std::to_string(options_.gameSeed) + "\n";
        for (const ScriptCommand& c : commands_) plan_.script += FormatCommand(c) + "\n";
        if (display_.lastFrame) plan_.expectedShot = Shot(*display_.lastFrame);
        return std::move(plan_);
    }

private:
    const GameState& S() const { return formek_.game.State; }

    void Decide() {
        const GameState& s = S();
        const bool flying = s.Screen == ScreenPlaying && s.Crashed == 0 && s.LevelPhase == PhaseFlying;
        if (dice_.Chance(kStormChance)) return Storm();
        if (dice_.Chance(kFocusChance)) return FocusBreak();
        if (dice_.Chance(kStrayKeyChance)) return Press(static_cast<std::uint16_t>(dice_.Between(1, 254)));
        if (auto key = GoalKey(); key && dice_.Chance(kGoalChance)) return Press(*key);
        if (flying) return Tick(kSteerTicks, Lag(), dice_.Chance(0.9) ? Steer() : RandomHold());
        Tick(dice_.Between(1, 40), Lag(), RandomHold());
    }

    // Enter, Escape and the arrows in a burst, now and then with a tick between them.
    void Storm() {
        ++plan_.stormsByScreen[S().Screen];
        const int kind = dice_.Between(0, 2);
        static constexpr std::uint16_t kMixed[] = {vk::Return, vk::Escape, vk::Up, vk::Down};
        for (int n = dice_.Between(3, 40); n > 0 && !formek_.Closed(); --n) {
            Press(kind == 0 ? vk::Return : kind == 1 ? vk::Escape : kMixed[dice_.Between(0, 3)]);
            if (dice_.Chance(0.3)) Tick(1, Lag(), RandomHold());
        }
    }

    // The window loses the focus for a while: the script's ticks meanwhile do not run.
    void FocusBreak() {
        Push({.kind = ScriptCommand::Kind::Focus, .focused = false});
        Push({.kind = ScriptCommand::Kind::Tick, .count = dice_.Between(1, 300), .hold = RandomHold()});
        Push({.kind = ScriptCommand::Kind::Focus, .focused = true});
    }

    // The key that takes the game on from where it is, toward a flight and on through it.
    std::optional<std::uint16_t> GoalKey() const {
        const GameState& s = S();
        switch (s.Screen) {
            case ScreenMainMenu: return s.MenuCursor == 1 ? vk::Return : vk::Up;
            case ScreenAuthors:
            case ScreenNotAvailable: return vk::Escape;
            case ScreenGameType: return s.MenuCursor == (mission_ ? 1 : 2) ? vk::Return : vk::Down;
            case ScreenPlayers: return s.MenuCursor == 1 ? vk::Return : vk::Up;
            case ScreenQuitQuery: return s.MenuCursor == 3 ? vk::Return : vk::Down;
            case ScreenPlaying: return s.LevelCleared ? std::optional(vk::Return) : std::nullopt;
            default: return vk::Return;  // story, level done, landing, endings, crash
        }
    }

    bool WouldClose(std::uint16_t key) const {
        const GameState& s = S();
        if (key == vk::Escape) return s.Screen == ScreenLevelDone;
        if (key != vk::Return) return false;
        return s.Screen == ScreenEnding2 || s.Screen == ScreenCrashed ||
               (s.Screen == ScreenQuitQuery && s.MenuCursor == 2) || (s.Screen == ScreenMainMenu && s.MenuCursor == 3);
    }

    // A key press; one that would end the game goes through only rarely, or once the run
    // has stood on its crash screen or last ending for a while.
    void Press(std::uint16_t key) {
        if (WouldClose(key)) {
            const bool done = (S().Screen == ScreenCrashed || S().Screen == ScreenEnding2) &&
                              ticksOnScreen_ >= kDwellBeforeClosing;
            if (!done && !dice_.Chance(options_.closeChance)) return;
        }
        const int before = S().Screen;
        Push({.kind = ScriptCommand::Kind::Key, .key = key});
        session_.Key(key);
        if (S().Screen != before) ticksOnScreen_ = 0;
    }

    void Tick(int count, std::optional<int> lag, InputStates hold) {
        count = static_cast<int>(std::min<long long>(count, options_.tickBudget - plan_.ticks));
        if (count <= 0) return;
        Push({.kind = ScriptCommand::Kind::Tick, .count = count, .lag = lag, .hold = hold});
        input_.held.clear();
        for (int st : {StateUp, StateDown, StateLeft, StateRight})
            if (hold[st]) input_.held.insert(KeyForState(st));
        for (int i = 0; i < count && !formek_.Closed(); ++i) {
            const int lagCount = lag.value_or(kDefaultLag);
            audio_.Advance(static_cast<std::uint64_t>(lagCount) * 1000);
            const int before = S().Screen;
            session_.Tick(lagCount);
            ++plan_.ticks;
            ++plan_.ticksByScreen[S().Screen];
            ticksOnScreen_ = S().Screen == before ? ticksOnScreen_ + 1 : 0;
            plan_.highestLevel = std::max(plan_.highestLevel, S().Level);
            plan_.crashes = S().Crashed;
        }
    }

    // Mostly the program's own LagCount; now and then a short or a long pause.
    std::optional<int> Lag() {
        if (dice_.Chance(0.75)) return std::nullopt;
        return dice_.Chance(0.8) ? dice_.Between(1, 30) : dice_.Between(31, 250);
    }

    InputStates RandomHold() {
        InputStates hold;
        for (int st : {StateUp, StateDown, StateLeft, StateRight}) hold[st] = dice_.Chance(0.3);
        return hold;
    }

    // Steering: of the nine ways to hold the arrows, the one whose straight path meets a
    // live obstacle last (each taken to fall straight on), low on the screen and near its
    // middle where that is a tie. Boxes stand in for the pixel-exact test.
    InputStates Steer() const {
        const TSprite* plane = nullptr;
        struct Threat {
            double x, y, fall, steer;
            int w, h;
        };
        std::vector<Threat> threats;
        const GameState& s = S();
        const TDXSpriteEngine& engine = formek_.DXSpriteEngine;
        for (std::size_t i = 0; i < engine.Count(); ++i) {
            const TSprite& sprite = engine.MoveOrder(i);
            if (dynamic_cast<const TLetadloSprite*>(&sprite)) plane = &sprite;
            const auto* obstacle = dynamic_cast<const TStromSprite*>(&sprite);
            if (!obstacle || !obstacle->PictureItem) continue;
            const std::string& name = obstacle->PictureItem->Name;
            double fall = 0, steer = 0;
            if (name == "strom1") fall = 3;
            else if (name == "strom2" && s.Level > 1) fall = 3;
            else if (name == "kachna" && s.Level > 2) fall = 4, steer = s.Level / 10.0;
            else if (name != "strom2") continue;  // broken ones hurt no more; parked ones stand
            threats.push_back({obstacle->X, obstacle->Y, fall, steer, obstacle->Width, obstacle->Height});
        }
        InputStates best;
        if (!plane) return best;
        double bestScore = -1e18;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                int firstHit = kLookAhead + 1;
                for (int t = 1; t <= kLookAhead && firstHit > kLookAhead; ++t) {
                    const double px = std::clamp(plane->X + 2.0 * dx * t, double{kPlaneMinX}, double{kPlaneMaxX});
                    const double py = std::clamp(plane->Y + 2.0 * dy * t, double{kPlaneMinY}, double{kPlaneMaxY});
                    for (const Threat& o : threats) {
                        const double oy = o.y + o.fall * t;
                        const double aim = plane->X + 30 - o.x;
                        const double ox = o.x + std::copysign(std::min(std::abs(aim), o.steer * t), aim);
                        if (px - kMargin < ox + o.w && ox < px + plane->Width + kMargin && py - kMargin < oy + o.h &&
                            oy < py + plane->Height + kMargin) {
                            firstHit = t;
                            break;
                        }
                    }
                }
                const double endX = std::clamp(plane->X + 2.0 * dx * kLookAhead, double{kPlaneMinX}, double{kPlaneMaxX});
                const double endY = std::clamp(plane->Y + 2.0 * dy * kLookAhead, double{kPlaneMinY}, double{kPlaneMaxY});
                const double score = firstHit * 1000.0 + endY * 0.5 - std::abs(endX - 342) * 0.2 - (dx != 0) - (dy != 0);
                if (score > bestScore) {
                    bestScore = score;
                    best.reset();
                    if (dx < 0) best[StateLeft] = true;
                    if (dx > 0) best[StateRight] = true;
                    if (dy < 0) best[StateUp] = true;
                    if (dy > 0) best[StateDown] = true;
                }
            }
        return best;
    }

    // Commands go into the script as they are played; runs of equal ticks become one line.
    void Push(ScriptCommand c) {
        if (c.kind == ScriptCommand::Kind::Tick && !commands_.empty()) {
            ScriptCommand& last = commands_.back();
            if (last.kind == ScriptCommand::Kind::Tick && last.lag == c.lag && last.hold == c.hold) {
                last.count += c.count;
                return;
            }
        }
        if (c.kind == ScriptCommand::Kind::Focus) input_.focused = c.focused;
        commands_.push_back(std::move(c));
    }

    static std::string Shot(const Surface& frame) {
        StoredPicture picture;
        picture.Width = frame.Width();
        picture.Height = frame.Height();
        for (Pixel p : frame.Pixels()) picture.Rgb.push_back(ToRgb(p));
        const std::vector<std::uint8_t> png = EncodePng(picture);
        return {png.begin(), png.end()};
    }

    PlanOptions options_;
    Dice dice_;
    bool mission_ = false;
    long long ticksOnScreen_ = 0;
    HeadlessDisplay display_;
    HeadlessAudio audio_;
    HeadlessInput input_;
    TFormek formek_;
    Options programOptions_;
    Session session_;
    std::vector<ScriptCommand> commands_;
    Plan plan_;
};

}  // namespace

Plan PlanRun(const PlanOptions& options) { return Player(options).Play(); }

const char* ScreenName(int screen) {
    static const char* const kNames[] = {"Playing", "MainMenu", "Authors",     "QuitQuery", "Crashed",
                                         "GameType", "Players", "LevelDone",   "Story",     "NotAvailable",
                                         "Ending1", "Ending2",  "Landing"};
    return screen >= 0 && screen < 13 ? kNames[screen] : "?";
}

}  // namespace brizolan::soak
