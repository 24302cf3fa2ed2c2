// The game's own sounds through the real mixer, played as the game plays them: no start,
// stop or takeover steps further than the sounds themselves do, and nothing is cut off.
#include <gtest/gtest.h>

#include "tests/sound/mix_scenes.h"

namespace brizolan::sound {
namespace {

const std::string kSounds = std::string(BRIZOLAN_DATA_DIR) + "/Sound.orv";
constexpr int kRate = 48000;

int MomentStep(const std::string& what) {
    for (const Moment& m : Moments())
        if (m.What == what) return WorstStep(kSounds, kRate, m, 12);  // the figures tool tries 40
    ADD_FAILURE() << "no moment " << what;
    return 0;
}

TEST(MixerSound, StartsStopsAndTakeoversStepNoFurtherThanTheSoundsThemselves) {
    // A click is a step far beyond what the running sound takes between two samples.
    const int engine = OwnStep(kSounds, kRate, "motor", 3000);
    for (const char* what : {"engine starts from silence", "damaged engine starts from silence",
                             "engine stops (quit question)", "damaged engine takes over (a hit)",
                             "damaged engine restarts (another hit)"})
        EXPECT_LE(MomentStep(what), engine) << what;
    // A quack taking over the oldest voice adds no more than a second quack on a voice of
    // its own does (the bill's click at a quack's start is noise, and loud).
    EXPECT_LE(MomentStep("a quack takes over the oldest of two"),
              MomentStep("a second quack over the engine and the first") * 11 / 10);
    // The crash: no more than the explosion's own crack.
    EXPECT_LE(MomentStep("crash: engine stops, explosion starts"),
              OwnStep(kSounds, kRate, "vybuch", 2200) * 11 / 10);
}

TEST(MixerSound, TheLoudestCombinationIsNeverCutOff) {
    const Loudest loudest = LoudestCombination(kSounds, kRate, 20);
    EXPECT_EQ(loudest.Clipped, 0);
    EXPECT_LT(loudest.Peak, 32767);
    EXPECT_GT(loudest.Peak, 24000);  // limited, not made quiet
    const Rendered flight = Render(kSounds, kRate, FlightEvents(), 9000);
    EXPECT_EQ(Clipped(flight.Samples), 0);
}

}  // namespace
}  // namespace brizolan::sound
