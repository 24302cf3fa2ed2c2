// The pilot: finds, for a seed, an input script that flies the last part of the mission from
// its story picture to the landing, by a deterministic search on the headless game in
// process. The game's state cannot be copied, so every try plays the game again from its
// start: a headless tick costs some tens of microseconds.
//
//   brizolan_pilot --data-dir DIR --seed S --out FILE [--hits N] [--tries N]
//
// The flight is cut into steps of two ticks. Each try flies the steps it was given and
// then steers as the soak's player does (tools/soak/planner.h) until the plane is hit,
// lands, or has steered 150 steps. On a hit (a lost health point beyond the --hits allowed, 0 by
// default) the search goes back some steps before it, holds another state there for a few steps and
// flies on. A try that gets further than any before becomes the new way; the steps it goes back
// grow while the tries at one place fail. The search's dice are seeded: one seed, one
// script.
//
//   brizolan_pilot react --data-dir DIR [--seeds N] [--max-ticks N]
//
// flies the whole mission with the reactive pilot (reactive.h) at each assist level over
// seeds 1 to N (10 by default) and prints a table of how far it got, for docs/settings.md.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"
#include "app/session.h"
#include "game/formek.h"
#include "platform/headless/headless.h"
#include "tools/pilot/reactive.h"
#include "tools/soak/dice.h"
#include "tools/soak/planner.h"

using namespace brizolan;
using soak::Dice;
namespace fs = std::filesystem;

namespace {

constexpr int kPart = 5;
constexpr int kLag = 10;          // the program's headless LagCount at 100 ticks a second
constexpr int kStepTicks = 2;     // ticks a held state lasts
constexpr int kMaxSteps = 20000;  // a try that neither lands nor is hit this long has failed
// Steps a try steers past its given ones before it stops and counts as the way on: the
// steering costs far more than a tick, and what lies further is the next try's to find.
constexpr std::size_t kExploreSteps = 150;
// Ticks on the landing before the keys go on: the destination slides in for some 200 more,
// and until it rests the landing screen comes back after any key.
constexpr int kLandedTicks = 300;

struct Args {
    std::string dataDir, out;
    std::uint32_t seed = 1;
    int hits = 0;
    long long tries = 20000;
};

[[noreturn]] void Usage(const std::string& why) {
    std::cerr << "brizolan_pilot: " << why
              << "\nusage: brizolan_pilot --data-dir DIR --seed S --out FILE [--hits N] "
                 "[--tries N]\n";
    std::exit(2);
}

Args Parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) Usage(flag + " needs a value");
        const std::string value = argv[++i];
        try {
            if (flag == "--data-dir")
                a.dataDir = value;
            else if (flag == "--out")
                a.out = value;
            else if (flag == "--seed")
                a.seed = static_cast<std::uint32_t>(std::stoul(value));
            else if (flag == "--hits")
                a.hits = std::stoi(value);
            else if (flag == "--tries")
                a.tries = std::stoll(value);
            else
                Usage("unknown option " + flag);
        } catch (const std::logic_error&) {
            Usage(flag + " takes a number, not " + value);
        }
    }
    if (a.dataDir.empty() || a.out.empty()) Usage("--data-dir and --out are needed");
    if (a.hits < 0 || a.hits > 2) Usage("--hits takes 0 to 2");
    return a;
}

struct Try {
    std::vector<InputStates> steps;  // every step flown, the given ones first
    bool landed = false;
    bool lost = false;                      // the game did not come to the flight, or closed
    int spawns = 0, phase = 0, health = 0;  // where the try ended, for the report
};

// One try: the part's story picture, Enter, the given steps, then the soak's steering
// until a hit beyond the allowance or the landing.
Try Fly(const Args& a, const std::vector<InputStates>& given, soak::Steering& steering) {
    HeadlessDisplay display;
    HeadlessAudio audio;
    HeadlessInput input;
    TFormek formek(display, &audio, input, 100);
    formek.Seed = a.seed;
    formek.OnError = [](const std::string& e) { std::cerr << "brizolan_pilot: " << e << "\n"; };
    Options options;
    Session session(formek, options);
    Try t;
    if (!session.Start([](const std::string& e) { std::cerr << "brizolan_pilot: " << e << "\n"; },
                       kPart)) {
        t.lost = true;
        return t;
    }
    session.Key(vk::Return);
    const GameState& s = formek.Game.State;
    const int floor = s.Health - a.hits;
    const std::size_t limit = given.size() + kExploreSteps;
    for (std::size_t i = 0; i < kMaxSteps; ++i) {
        if (i == limit) return t;
        if (formek.Closed() || s.Screen == ScreenCrashed) {
            t.lost = true;
            return t;
        }
        const InputStates hold = i < given.size() ? given[i] : steering.Next(formek);
        t.steps.push_back(hold);
        input.Held.clear();
        for (int st : {StateUp, StateDown, StateLeft, StateRight})
            if (hold[st]) input.Held.insert(KeyForState(st));
        for (int k = 0; k < kStepTicks; ++k) {
            audio.Advance(static_cast<std::uint64_t>(kLag) * 1000);
            session.Tick(kLag);
        }
        if (s.Screen == ScreenLanding) {
            t.landed = true;
            return t;
        }
        t.spawns = s.SpawnCount, t.phase = s.LevelPhase, t.health = s.Health;
        if (s.Health < floor || s.Crashed) return t;
    }
    t.lost = true;
    return t;
}

InputStates Held(int code) {
    // 0..8: left, none or right by up, none or down.
    InputStates h;
    h[StateLeft] = code % 3 == 0;
    h[StateRight] = code % 3 == 2;
    h[StateUp] = code / 3 == 0;
    h[StateDown] = code / 3 == 2;
    return h;
}

std::string Script(const Args& a, const std::vector<InputStates>& steps, long long tries) {
    std::string out =
        "# The last part of the mission flown to the landing, found by\n"
        "# brizolan_pilot --seed " +
        std::to_string(a.seed) + " --hits " + std::to_string(a.hits) + " in " +
        std::to_string(tries) + " tries (docs/settings.md)\nseed " + std::to_string(a.seed) +
        "\npart " + std::to_string(kPart) + "\nkey Enter\n";
    std::vector<ScriptCommand> ticks;
    for (const InputStates& hold : steps) {
        if (!ticks.empty() && ticks.back().Hold == hold) {
            ticks.back().Count += kStepTicks;
            continue;
        }
        ScriptCommand c;
        c.Type = ScriptCommand::Kind::Tick;
        c.Count = kStepTicks;
        c.Lag = kLag;  // written out, so that a run at any tick rate plays the same game
        c.Hold = hold;
        ticks.push_back(c);
    }
    for (const ScriptCommand& c : ticks) out += FormatCommand(c) + "\n";
    const std::string wait = " lag " + std::to_string(kLag) + "\nkey Enter\n";
    out += "# on the landing, then through the endings\ntick " + std::to_string(kLandedTicks) +
           wait + "tick 50" + wait + "tick 50" + wait;
    return out;
}

// How far a flight got: its level, 6 for the landing.
int Reach(const pilot::Flight& f) {
    return f.Landed ? 6 : f.Level;
}

std::string ReachText(double reach) {
    if (reach >= 6) return "landing";
    char text[16];
    std::snprintf(text, sizeof text, reach == static_cast<int>(reach) ? "%.0f" : "%.1f", reach);
    return text;
}

int React(int argc, char** argv) {
    std::string dataDir;
    int seeds = 10;
    long long maxTicks = 400000;  // past any mission flown through: some 40 000 ticks
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--data-dir")
            dataDir = value;
        else if (flag == "--seeds")
            seeds = std::max(1, std::atoi(value.c_str()));
        else if (flag == "--max-ticks")
            maxTicks = std::atoll(value.c_str());
        else
            Usage("unknown option " + flag);
    }
    if (argc % 2 == 0) Usage(std::string(argv[argc - 1]) + " needs a value");
    if (dataDir.empty()) Usage("react needs --data-dir");
    std::error_code ec;
    fs::current_path(dataDir, ec);
    if (ec) Usage("cannot enter " + dataDir + ": " + ec.message());
    const std::pair<const char*, Assists> levels[] = {
        {"none", {}},
        {"gentle hits", {.Gentle = true}},
        {"health 9", {.StartHealth = 9}},
        {"health 9, gentle hits", {.StartHealth = 9, .Gentle = true}},
        {"health 9, refill", {.StartHealth = 9, .Refill = true}},
        {"speed 50", {.Speed = 50}},
        {"invincible", {.Invincible = true}},
    };
    std::cout << "| assists | levels reached, seeds 1 to " << seeds
              << " | median | best | landed |\n|---|---|---|---|---|\n";
    for (const auto& [name, assists] : levels) {
        std::vector<int> reached;
        std::string each;
        for (int seed = 1; seed <= seeds; ++seed) {
            const pilot::Flight f =
                pilot::FlyMission(assists, static_cast<std::uint32_t>(seed), maxTicks);
            reached.push_back(Reach(f));
            std::cerr << name << " " << seed << ": level " << f.Level << " ticks " << f.Ticks
                      << " crashed " << f.Crashed << " landed " << f.Landed << " health "
                      << f.Health << "\n";
            each +=
                (each.empty() ? "" : " ") + (f.Landed ? std::string("L") : std::to_string(f.Level));
        }
        std::vector<int> sorted = reached;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
        std::cout << "| " << name << " | " << each << " | " << ReachText(median) << " | "
                  << ReachText(sorted.back()) << " | "
                  << std::count(sorted.begin(), sorted.end(), 6) << " of " << n << " |"
                  << std::endl;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "react") return React(argc - 1, argv + 1);
    const Args a = Parse(argc, argv);
    const fs::path out = fs::absolute(a.out);
    std::error_code ec;
    fs::current_path(a.dataDir, ec);
    if (ec) Usage("cannot enter " + a.dataDir + ": " + ec.message());

    Dice dice(a.seed);
    soak::Steering steering;
    Try best = Fly(a, {}, steering);
    if (best.lost && !best.landed && best.steps.empty()) return 1;
    int failures = 0;  // tries in a row that did not get past the best
    long long tries = 1;
    for (; !best.landed && tries < a.tries; ++tries) {
        const int reach = static_cast<int>(best.steps.size());
        const int back = 1 + dice.Below(std::min(reach, 10 + 4 * failures));
        const int at = reach - back;
        std::vector<InputStates> given(best.steps.begin(), best.steps.begin() + at);
        const InputStates other = Held(dice.Below(9));
        for (int n = 1 + dice.Below(std::min(back, 40) + 10); n > 0; --n) given.push_back(other);
        Try t = Fly(a, given, steering);
        if (t.landed || t.steps.size() > best.steps.size()) {
            best = std::move(t);
            failures = 0;
            std::cerr << "try " << tries << ": " << best.steps.size() * kStepTicks << " ticks, "
                      << best.spawns << " obstacles come, phase " << best.phase << ", health "
                      << best.health << (best.landed ? ", landed\n" : "\n");
        } else {
            ++failures;
        }
    }
    if (!best.landed) {
        std::cerr << "brizolan_pilot: no landing in " << tries << " tries; the furthest try flew "
                  << best.steps.size() * kStepTicks << " ticks\n";
        return 1;
    }
    std::ofstream file(out, std::ios::binary);
    file << Script(a, best.steps, tries);
    file.close();
    if (!file) {
        std::cerr << "brizolan_pilot: cannot write " << out.string() << "\n";
        return 1;
    }
    std::cerr << "landed after " << tries << " tries; the script is " << out.string() << "\n";
    return 0;
}
