// Writes the script of the browser test: the mission flown on the real data from the main
// menu into level 3, where the ducks steer toward the plane, and on for a while there. The
// plane is steered from what the screen shows (the place along the bottom row where the
// obstacles coming down touch it least); seeds are tried in turn until one gets there
// unharmed enough. Usage: make_mission_script DATA_DIR OUT_SCRIPT
#include <cmath>
#include <filesystem>
#include <iostream>

#include "app/session.h"
#include "platform/headless/headless.h"

using namespace brizolan;

namespace {

constexpr int kPlane = 24;

TImageSprite* Image(TFormek& f, int id) {
    for (std::size_t i = 0; i < f.DXSpriteEngine.Count(); ++i)
        if (f.DXSpriteEngine.MoveOrder(i).Id() == id)
            return dynamic_cast<TImageSprite*>(&f.DXSpriteEngine.MoveOrder(i));
    return nullptr;
}

void Steer(TFormek& f, HeadlessInput& input) {
    struct Falling {
        double x, y, w, h, speed;
    };
    const GameState& s = f.Game.State;
    input.Held.clear();
    if (s.Screen != ScreenPlaying || s.LevelPhase != PhaseFlying) return;
    std::vector<Falling> falling;
    for (int id = 2; id <= 23; ++id) {
        TImageSprite* o = Image(f, id);
        if (!o || o->Y < -300 || o->Y > 600) continue;
        const std::string& picture = o->PictureItem->Name;
        const double speed = picture == "strom1"                  ? 3
                             : picture == "strom2" && s.Level > 1 ? 3
                             : picture == "kachna" && s.Level > 2 ? 4
                                                                  : 0;
        if (speed > 0) falling.push_back({o->X, o->Y, double(o->Width), double(o->Height), speed});
    }
    const TImageSprite& plane = *Image(f, kPlane);
    const double bottom = 484;
    double bestCost = 1e18, bestX = plane.X;
    for (double target = 1; target <= 683; target += 14) {
        double cost = std::abs(target - plane.X) * 0.001, x = plane.X;
        for (int t = 1; t <= 150; ++t) {
            for (const Falling& o : falling) {
                const double y = o.y + o.speed * t;
                if (o.x < x + plane.Width + 1 && x < o.x + o.w + 1 &&
                    y < bottom + plane.Height + 1 && bottom < y + o.h + 1)
                    cost += 1000.0 / t;
            }
            x = target > x ? std::min(target, x + 2) : std::max(target, x - 2);
        }
        if (cost < bestCost) {
            bestCost = cost;
            bestX = target;
        }
    }
    if (bestX < plane.X - 1) input.Held.insert(vk::Left);
    if (bestX > plane.X + 1) input.Held.insert(vk::Right);
    if (plane.Y < bottom) input.Held.insert(vk::Down);
}

// Plays one seed; true when it reached level 3 and flew there without crashing.
bool Fly(std::uint32_t seed, const std::string& out) {
    Options o;
    o.Seed = seed;
    o.Record = out;
    HeadlessDisplay display;
    HeadlessAudio audio;
    HeadlessInput input;
    TFormek formek(display, &audio, input, o.TickRate);
    formek.Seed = seed;
    Session session(formek, o);
    if (!session.Start([](const std::string& m) { std::cerr << m << "\n"; })) return false;
    session.Tick(10);  // the menu
    for (int i = 0; i < 3; ++i) session.Key(vk::Return);
    long long flownAtLevel3 = 0;
    for (int t = 0; t < 40000 && !session.Done(); ++t) {
        Steer(formek, input);
        audio.Advance(10000);
        session.Tick(10);
        const GameState& s = formek.Game.State;
        if (s.Crashed) return false;
        if (s.Screen == ScreenLevelDone) session.Key(vk::Return);
        if (s.Level == 3 && s.Screen == ScreenPlaying && s.LevelPhase == PhaseFlying &&
            ++flownAtLevel3 == 1500)
            break;
    }
    return session.Finish([](const std::string& m) { std::cerr << m << "\n"; }) &&
           flownAtLevel3 >= 1500;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_mission_script DATA_DIR OUT_SCRIPT\n";
        return 2;
    }
    const std::string out = std::filesystem::absolute(argv[2]).string();
    std::filesystem::current_path(argv[1]);
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        if (Fly(seed, out)) {
            std::cout << "seed " << seed << "\n";
            return 0;
        }
    }
    std::cerr << "no seed reached level 3\n";
    return 1;
}
