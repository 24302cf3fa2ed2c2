#pragma once
// The game's sounds played through the real mixer as the game plays them (the wave list's
// voice rules), for the figures of what a player hears: the largest step between output
// samples at every start, stop and takeover, the peak of the loudest combination, and the
// samples that reach the ends of the 16-bit range.
#include <cstdint>
#include <string>
#include <vector>

namespace brizolan::sound {

struct SoundEvent {
    int AtMs;
    std::vector<std::pair<std::string, std::string>> Calls;  // {"play" or "stop", item}
    std::string What;                                        // for the report
};

struct Rendered {
    int Rate = 0;
    std::vector<std::int16_t> Samples;  // interleaved stereo
    std::vector<std::size_t> EventFrames;
};

// Plays the events on a mixer of this output rate, the items loaded from the sound data
// file, for lengthMs in all. Events are taken in between two device buffers of `blockFrames`.
Rendered Render(const std::string& soundFile, int outputRate, const std::vector<SoundEvent>& events,
                int lengthMs, int blockFrames = 512);

// The largest difference between neighbouring samples of one channel in [from, to) frames.
int LargestStep(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to);
int Peak(const std::vector<std::int16_t>& samples);
// Samples at the ends of the range, where a sum has been cut off.
int Clipped(const std::vector<std::int16_t>& samples);

// A flight's worth of engine starts, hits, quacks, the quit question and the crash.
std::vector<SoundEvent> FlightEvents();

// One kind of moment where a voice starts, stops or is taken over: what plays before it
// (from 0 ms) and the calls of the moment itself.
struct Moment {
    std::string What;
    std::vector<SoundEvent> Before;
    SoundEvent At;  // AtMs: the earliest time it is tried at
};
std::vector<Moment> Moments();
// The largest step in the 40 ms after the moment, the worst of `tries` at times 7 ms apart
// (so that the wave is cut at many places).
int WorstStep(const std::string& soundFile, int outputRate, const Moment& moment, int tries = 40);
// The largest step anywhere in a sound played alone from silence: what the sound itself
// holds, for comparison with the steps at the moments.
int OwnStep(const std::string& soundFile, int outputRate, const std::string& item, int ms);

struct Loudest {
    int Peak = 0;
    int Clipped = 0;
    int QuackOffsetMs = 0;  // where the quack lies after the explosion at the peak
};
// The engine running, the explosion, and a quack at offsets from 0 to 400 ms after it,
// `stepMs` apart.
Loudest LoudestCombination(const std::string& soundFile, int outputRate, int stepMs = 5);

}  // namespace brizolan::sound
