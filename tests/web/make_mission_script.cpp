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
#include "support/autopilot.h"

using namespace brizolan;
using brizolan::testing::AutopilotKeys;

namespace {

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
        input.Held = AutopilotKeys(formek);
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
