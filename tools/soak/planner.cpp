#include "tools/soak/planner.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/options.h"
#include "app/script.h"
#include "app/session.h"
#include "game/formek.h"
#include "platform/codec.h"
#include "platform/headless/headless.h"
#include "sprites/game_sprites.h"
#include "tools/soak/dice.h"

namespace brizolan::soak {

namespace {

// The program's headless runs tick 100 times a second of virtual time, LagCount 10.
constexpr int kDefaultLag = 10;
// How far ahead the steering looks, in ticks, and how often it decides.
constexpr int kLookAhead = 180;
constexpr int kSteerTicks = 2;
// Where the steered plane can be: X odd from 1 to 683 (2 pixels a step from 427, held off
// the edges).
constexpr int kPlaceCount = 342;
constexpr int kHitSlackX = 3, kHitSlackY = 2;
constexpr int kRoomWanted =
    30;  // places (2 pixels each) of room beside the plane that content the steering
// Ticks a run stays on a crash screen or the last ending before Enter may end it.
constexpr long long kDwellBeforeClosing = 500;
// Chances per tick, and of a storm on coming to a screen.
constexpr double kStormChance = 0.0002, kFocusChance = 0.0001, kStrayKeyChance = 0.0002;
constexpr double kStormOnArrival = 0.5;
constexpr double kDetourChance = 0.3;    // by the authors or the notice on the way
constexpr double kGoalChance = 0.1;      // a key that takes the game on, off the flight
constexpr double kMissionChance = 0.25;  // the run plays the mission, else the endless game

// Script commands, one of each kind the player gives.
ScriptCommand TickCommand(long long count, std::optional<int> lag, InputStates hold) {
    ScriptCommand c;
    c.Type = ScriptCommand::Kind::Tick;
    c.Count = count;
    c.Lag = lag;
    c.Hold = hold;
    return c;
}
ScriptCommand KeyCommand(std::uint16_t key) {
    ScriptCommand c;
    c.Type = ScriptCommand::Kind::Key;
    c.Key = key;
    return c;
}
ScriptCommand FocusCommand(bool focused) {
    ScriptCommand c;
    c.Type = ScriptCommand::Kind::Focus;
    c.Focused = focused;
    return c;
}

}  // namespace

// Where the opaque pixels of an obstacle's picture meet those of the plane's, by the
// obstacle's offset (dx, dy) from the plane: the game's hit test is on pixels, and the
// pictures are round, so their boxes overlap far more often than they hit. Each offset is
// widened by kHitSlack pixels, for the tick by which the obstacles test the plane's place.
class HitTable {
  public:
    HitTable(const TPictureCollectionItem& plane, const TPictureCollectionItem& obstacle)
        : minDx_(-obstacle.ItemWidth() - kHitSlackX),
          minDy_(-obstacle.ItemHeight() - kHitSlackY),
          width_(plane.ItemWidth() + obstacle.ItemWidth() + 2 * kHitSlackX + 1),
          height_(plane.ItemHeight() + obstacle.ItemHeight() + 2 * kHitSlackY + 1),
          meet_(static_cast<std::size_t>(width_) * height_) {
        const int pw = plane.ItemWidth(), ph = plane.ItemHeight();
        const int ow = obstacle.ItemWidth(), oh = obstacle.ItemHeight();
        std::vector<char> exact(static_cast<std::size_t>(width_) * height_);
        for (int dy = -oh + 1; dy < ph; ++dy)
            for (int dx = -ow + 1; dx < pw; ++dx) {
                bool hit = false;
                for (int y = std::max(0, dy); y < std::min(ph, dy + oh) && !hit; ++y)
                    for (int x = std::max(0, dx); x < std::min(pw, dx + ow) && !hit; x += 64)
                        hit = (plane.MaskBits(0, x, y) & obstacle.MaskBits(0, x - dx, y - dy)) != 0;
                exact[Index(dx, dy)] = hit;
            }
        for (int dy = minDy_; dy < minDy_ + height_; ++dy)
            for (int dx = minDx_; dx < minDx_ + width_; ++dx) {
                if (!exact[Index(dx, dy)]) continue;
                for (int sy = std::max(minDy_, dy - kHitSlackY);
                     sy <= std::min(minDy_ + height_ - 1, dy + kHitSlackY); ++sy)
                    for (int sx = std::max(minDx_, dx - kHitSlackX);
                         sx <= std::min(minDx_ + width_ - 1, dx + kHitSlackX); ++sx)
                        meet_[Index(sx, sy)] = true;
            }
    }
    bool RowsMeet(int dy) const { return dy >= minDy_ && dy < minDy_ + height_; }
    int MinDx() const { return minDx_; }
    int MinDy() const { return minDy_; }
    int MaxDy() const { return minDy_ + height_ - 1; }
    int MaxDx() const { return minDx_ + width_ - 1; }
    // Whether any offset from (dxLow, dy) to (dxHigh, dy) meets.
    bool Meet(int dxLow, int dxHigh, int dy) const {
        for (int dx = std::max(dxLow, minDx_); dx <= std::min(dxHigh, minDx_ + width_ - 1); ++dx)
            if (meet_[Index(dx, dy)]) return true;
        return false;
    }

  private:
    std::size_t Index(int dx, int dy) const {
        return static_cast<std::size_t>(dy - minDy_) * width_ + (dx - minDx_);
    }
    int minDx_, minDy_, width_, height_;
    std::vector<char> meet_;
};

namespace {

class Player {
  public:
    explicit Player(const PlanOptions& o)
        : options_(o),
          dice_(o.PlayerSeed),
          formek_(display_, &audio_, input_, 100),
          session_(formek_, programOptions_) {
        formek_.Seed = o.GameSeed;
        formek_.OnError = [this](const std::string&) { ++plan_.Errors; };
        mission_ = dice_.Chance(kMissionChance);
    }

    Plan Play() {
        if (!session_.Start([this](const std::string&) { ++plan_.Errors; })) {
            plan_.Closed = true;
            return std::move(plan_);
        }
        while (plan_.Ticks < options_.TickBudget && !formek_.Closed()) Decide();
        plan_.Closed = formek_.Closed();
        plan_.Script = "# soak input, player seed " + std::to_string(options_.PlayerSeed) +
                       "\nseed " + std::to_string(options_.GameSeed) + "\n";
        for (const ScriptCommand& c : commands_) plan_.Script += FormatCommand(c) + "\n";
        if (display_.LastFrame) plan_.ExpectedShot = Shot(*display_.LastFrame);
        return std::move(plan_);
    }

  private:
    const GameState& S() const { return formek_.Game.State; }
    bool Flying() const {
        return S().Screen == ScreenPlaying && S().Crashed == 0 && S().LevelPhase == PhaseFlying;
    }

    void Decide() {
        const bool flying = Flying();
        // The chances are per tick: a decision off the flight covers some twenty ticks. A
        // screen just entered gets a storm more often, so that every screen has its share.
        const double span = flying ? 1 : 20;
        const bool arrived = S().Screen != lastScreen_;
        lastScreen_ = S().Screen;
        // Now and then the way on goes by a side screen: the authors, the notice.
        if (arrived && (S().Screen == ScreenMainMenu || S().Screen == ScreenPlayers))
            detour_ = dice_.Chance(kDetourChance);
        if (arrived && (S().Screen == ScreenAuthors || S().Screen == ScreenNotAvailable))
            detour_ = false;
        if (dice_.Chance(arrived ? kStormOnArrival : kStormChance * span)) return Storm();
        if (dice_.Chance(kFocusChance * span)) return FocusBreak();
        if (dice_.Chance(kStrayKeyChance * span))
            return Press(static_cast<std::uint16_t>(dice_.Between(1, 254)));
        if (auto key = GoalKey(); key && dice_.Chance(kGoalChance)) return Press(*key);
        if (flying) return Tick(kSteerTicks, Lag(), steering_.Next(formek_));
        Tick(dice_.Between(1, 40), Lag(), RandomHold());
    }

    // Enter, Escape and the arrows in a burst, now and then with a tick between them.
    void Storm() {
        ++plan_.StormsByScreen[S().Screen];
        const int kind = dice_.Between(0, 2);
        static constexpr std::uint16_t kMixed[] = {vk::Return, vk::Escape, vk::Up, vk::Down};
        for (int n = dice_.Between(3, 40); n > 0 && !formek_.Closed(); --n) {
            Press(kind == 0 ? vk::Return : kind == 1 ? vk::Escape : kMixed[dice_.Between(0, 3)]);
            if (dice_.Chance(0.3))
                Tick(1, Lag(), Flying() ? steering_.Next(formek_) : RandomHold());
        }
    }

    // The window loses the focus for a while: the script's ticks meanwhile do not run.
    void FocusBreak() {
        Push(FocusCommand(false));
        Push(TickCommand(dice_.Between(1, 300), std::nullopt, RandomHold()));
        Push(FocusCommand(true));
    }

    // The key that takes the game on from where it is, toward a flight and on through it.
    std::optional<std::uint16_t> GoalKey() const {
        const GameState& s = S();
        switch (s.Screen) {
            case ScreenMainMenu:
                return s.MenuCursor == (detour_ ? 2 : 1) ? vk::Return : vk::Up;
            case ScreenAuthors:
            case ScreenNotAvailable:
                return vk::Escape;
            case ScreenGameType:
                return s.MenuCursor == (mission_ ? 1 : 2) ? vk::Return : vk::Down;
            case ScreenPlayers:
                return s.MenuCursor == (detour_ ? 2 : 1) ? vk::Return : vk::Up;
            case ScreenQuitQuery:
                return s.MenuCursor == 3 ? vk::Return : vk::Down;
            case ScreenPlaying:
                return s.LevelCleared ? std::optional(vk::Return) : std::nullopt;
            default:
                return vk::Return;  // story, level done, landing, endings, crash
        }
    }

    bool WouldClose(std::uint16_t key) const {
        const GameState& s = S();
        if (key == vk::Escape) return s.Screen == ScreenLevelDone;
        if (key != vk::Return) return false;
        return s.Screen == ScreenEnding2 || s.Screen == ScreenCrashed ||
               (s.Screen == ScreenQuitQuery && s.MenuCursor == 2) ||
               (s.Screen == ScreenMainMenu && s.MenuCursor == 3);
    }

    // A key press; one that would end the game goes through only rarely, or once the run
    // has stood on its crash screen or last ending for a while.
    void Press(std::uint16_t key) {
        if (WouldClose(key)) {
            if (options_.NeverClose) return;
            const bool done = (S().Screen == ScreenCrashed || S().Screen == ScreenEnding2) &&
                              ticksOnScreen_ >= kDwellBeforeClosing;
            if (!done && !dice_.Chance(options_.CloseChance)) return;
        }
        const int before = S().Screen;
        Push(KeyCommand(key));
        session_.Key(key);
        if (S().Screen != before) ticksOnScreen_ = 0;
    }

    void Tick(int count, std::optional<int> lag, InputStates hold) {
        count = static_cast<int>(std::min<long long>(count, options_.TickBudget - plan_.Ticks));
        if (count <= 0) return;
        Push(TickCommand(count, lag, hold));
        input_.Held.clear();
        for (int st : {StateUp, StateDown, StateLeft, StateRight})
            if (hold[st]) input_.Held.insert(KeyForState(st));
        for (int i = 0; i < count && !formek_.Closed(); ++i) {
            const int lagCount = lag.value_or(kDefaultLag);
            audio_.Advance(static_cast<std::uint64_t>(lagCount) * 1000);
            const int before = S().Screen;
            session_.Tick(lagCount);
            ++plan_.Ticks;
            ++plan_.TicksByScreen[S().Screen];
            ticksOnScreen_ = S().Screen == before ? ticksOnScreen_ + 1 : 0;
            plan_.HighestLevel = std::max(plan_.HighestLevel, S().Level);
            plan_.Crashes = S().Crashed;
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

    // Commands go into the script as they are played; runs of equal ticks become one line.
    void Push(ScriptCommand c) {
        if (c.Type == ScriptCommand::Kind::Tick && !commands_.empty()) {
            ScriptCommand& last = commands_.back();
            if (last.Type == ScriptCommand::Kind::Tick && last.Lag == c.Lag &&
                last.Hold == c.Hold) {
                last.Count += c.Count;
                return;
            }
        }
        if (c.Type == ScriptCommand::Kind::Focus) input_.Focused = c.Focused;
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
    int lastScreen_ = -1;
    bool detour_ = false;
    Steering steering_;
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

Steering::Steering() = default;
Steering::~Steering() = default;

// Steering. The plane keeps low (Down held: the bottom edge holds it there) and picks
// its way sideways. For every tick ahead and every place it can reach: whether it would
// meet a live obstacle there, each taken to fall straight on (a duck's place widened by
// its steering), by the pictures' pixels. Then, from the last tick back, the way from
// each place that spends fewest ticks on an obstacle, and on it the most room beside the
// plane. The move now is the first step of the best way; staying put, else heading for
// the middle, where that is a tie.
InputStates Steering::Next(const TFormek& formek) {
    const GameState& s = formek.Game.State;
    const TDXSpriteEngine& engine = formek.DXSpriteEngine;
    const TSprite* plane = nullptr;
    for (std::size_t i = 0; i < engine.Count(); ++i)
        if (dynamic_cast<const TLetadloSprite*>(&engine.MoveOrder(i))) plane = &engine.MoveOrder(i);
    InputStates hold;
    hold[StateDown] = true;
    if (!plane) return hold;

    // blocked[t][i]: the plane at X = 2i + 1 meets an obstacle t ticks from now. The plane
    // stays at its height (Down held keeps it there once it is at the bottom).
    std::vector<std::bitset<kPlaceCount>> blocked(kLookAhead + 1);
    const int planeY = static_cast<int>(std::lround(plane->Y));
    for (std::size_t i = 0; i < engine.Count(); ++i) {
        const auto* o = dynamic_cast<const TStromSprite*>(&engine.MoveOrder(i));
        if (!o || !o->PictureItem) continue;
        const std::string& name = o->PictureItem->Name;
        double fall = 0, steer = 0;
        if (name == "strom1")
            fall = 3;
        else if (name == "strom2")
            fall = s.Level > 1 ? 3 : 0;
        else if (name == "kachna")
            fall = s.Level > 2 ? 4 : 0, steer = s.Level / 10.0;
        else
            continue;  // broken ones hurt no more
        const HitTable& hits = Hits(*plane, *o);
        // The ticks in which its rows can meet the plane's.
        int from = 0, to = kLookAhead;
        if (fall > 0) {
            from = std::max(
                from, static_cast<int>(std::floor((planeY + hits.MinDy() - o->Y) / fall)) - 1);
            to = std::min(
                to, static_cast<int>(std::ceil((planeY + hits.MaxDy() + 1 - o->Y) / fall)) + 1);
        }
        for (int t = from; t <= to; ++t) {
            const int dy = static_cast<int>(std::floor(o->Y + fall * t)) - planeY;
            if (!hits.RowsMeet(dy)) continue;
            // A duck steers toward the plane: its place is known to within its steering.
            const int spread = static_cast<int>(std::ceil(steer * t));
            const int ox = static_cast<int>(std::floor(o->X));
            // Only the places whose offset lies in the table can meet: dx = ox - (2p + 1).
            const int first = std::max(0, (ox - hits.MaxDx() - spread) / 2 - 1);
            const int last = std::min(kPlaceCount - 1, (ox - hits.MinDx() + spread) / 2 + 1);
            for (int p = first; p <= last; ++p) {
                const int dx = ox - (2 * p + 1);
                if (hits.Meet(dx - spread, dx + spread, dy)) blocked[t][p] = true;
            }
        }
    }
    // From the last tick back: for each place, the fewest ticks ahead on an obstacle from
    // there, then the least room beside the plane on that way (in places, up to
    // kRoomWanted), then the room all along it: a gap that need not be squeezed through
    // is left alone.
    struct Outlook {
        int Overlaps = 0, Room = 0, RoomAll = 0;
        bool operator<(const Outlook& o) const {
            if (Overlaps != o.Overlaps) return Overlaps > o.Overlaps;
            return Room != o.Room ? Room < o.Room : RoomAll < o.RoomAll;
        }
    };
    std::vector<Outlook> ahead(kPlaceCount), now(kPlaceCount);
    std::vector<int> room(kPlaceCount);
    for (int t = kLookAhead; t >= 1; --t) {
        // Room at each place: the distance to the nearest blocked place or edge.
        int last = -1;
        for (int p = 0; p < kPlaceCount; ++p) {
            if (blocked[t][p]) last = p;
            room[p] = std::min(p - last, kRoomWanted);
        }
        last = kPlaceCount;
        for (int p = kPlaceCount - 1; p >= 0; --p) {
            if (blocked[t][p]) last = p;
            room[p] = std::min(room[p], last - p);
        }
        for (int p = 0; p < kPlaceCount; ++p) {
            Outlook best{blocked[t][p] ? 1 : 0, room[p], room[p]};
            if (t < kLookAhead) {
                Outlook next{kLookAhead + 1, 0, 0};
                for (int d = -1; d <= 1; ++d)
                    if (p + d >= 0 && p + d < kPlaceCount) next = std::max(next, ahead[p + d]);
                best = {best.Overlaps + next.Overlaps, std::min(best.Room, next.Room),
                        best.RoomAll + next.RoomAll};
            }
            now[p] = best;
        }
        std::swap(ahead, now);
    }
    const int here = std::clamp((static_cast<int>(plane->X) - 1) / 2, 0, kPlaceCount - 1);
    const int middle = kPlaceCount / 2;
    int bestMove = 0;
    Outlook bestOutlook{kLookAhead + 2, -1, -1};
    for (int d : {0, -1, 1}) {
        const int p = here + d;
        if (p < 0 || p >= kPlaceCount) continue;
        // Ties: staying put, else toward the middle.
        const bool better =
            bestOutlook < ahead[p] || (!(ahead[p] < bestOutlook) && bestMove != 0 &&
                                       std::abs(p - middle) < std::abs(here + bestMove - middle));
        if (better) bestOutlook = ahead[p], bestMove = d;
    }
    if (bestMove < 0) hold[StateLeft] = true;
    if (bestMove > 0) hold[StateRight] = true;
    return hold;
}

const HitTable& Steering::Hits(const TSprite& plane, const TStromSprite& obstacle) {
    auto& table = tables_[obstacle.PictureItem->Name];
    if (!table)
        table = std::make_unique<HitTable>(*dynamic_cast<const TImageSprite&>(plane).PictureItem,
                                           *obstacle.PictureItem);
    return *table;
}

Plan PlanRun(const PlanOptions& options) {
    return Player(options).Play();
}

const char* ScreenName(int screen) {
    static const char* const kNames[] = {
        "Playing",   "MainMenu", "Authors",      "QuitQuery", "Crashed", "GameType", "Players",
        "LevelDone", "Story",    "NotAvailable", "Ending1",   "Ending2", "Landing"};
    return screen >= 0 && screen < 13 ? kNames[screen] : "?";
}

}  // namespace brizolan::soak
