// The mixer's figures for docs/: the largest step between output samples after every start,
// stop and takeover of a flight's sounds, against the running engine's own largest step;
// the peak of the engine, a quack and the explosion together; samples cut off at the ends
// of the range. With --raw it reads a capture of the device's output instead (interleaved
// stereo signed 16-bit, as SDL's disk audio driver writes it) and gives the same figures
// for the whole of it.
//   mixer_figures Sound.orv [RATE...]
//   mixer_figures --raw FILE RATE
#include <fstream>
#include <iostream>
#include <iterator>

#include "tests/sound/mix_scenes.h"

using namespace brizolan::sound;

namespace {

int Raw(const char* path, int rate) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "cannot open " << path << "\n";
        return 1;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                               static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    std::cout << path << ": " << samples.size() / 2.0 / rate << " s at " << rate << " Hz\n"
              << "  largest step " << LargestStep(samples, 0, samples.size() / 2) << ", peak "
              << Peak(samples) << ", clipped samples " << Clipped(samples) << "\n";
    // Where the steps stand out: every 20 ms stretch whose largest step is over 2,000,
    // beyond what the running engine takes, so that a click can be told from the sounds.
    const std::size_t stretch = static_cast<std::size_t>(rate / 50);
    for (std::size_t from = 0; from < samples.size() / 2; from += stretch) {
        const int step = LargestStep(samples, from, from + stretch);
        if (step > 2000)
            std::cout << "  at " << static_cast<double>(from) / rate << " s: step " << step << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--raw") return Raw(argv[2], std::stoi(argv[3]));
    if (argc < 2) {
        std::cerr << "usage: mixer_figures Sound.orv [RATE...] | --raw FILE RATE\n";
        return 2;
    }
    std::vector<int> rates;
    for (int i = 2; i < argc; ++i) rates.push_back(std::stoi(argv[i]));
    if (rates.empty()) rates = {44100, 48000};
    for (int rate : rates) {
        const std::string file = argv[1];
        std::cout << "At " << rate << " Hz:\n"
                  << "  largest step of each sound alone: engine "
                  << OwnStep(file, rate, "motor", 3000) << ", damaged engine "
                  << OwnStep(file, rate, "motor_ponarazu", 4000) << ", quack "
                  << OwnStep(file, rate, "husa", 400) << ", explosion "
                  << OwnStep(file, rate, "vybuch", 2200) << "\n";
        for (const Moment& m : Moments())
            std::cout << "  " << m.What << ": largest step " << WorstStep(file, rate, m) << "\n";
        const Rendered flight = Render(file, rate, FlightEvents(), 9000);
        std::cout << "  a flight's sounds: peak " << Peak(flight.Samples) << ", clipped samples "
                  << Clipped(flight.Samples) << "\n";
        const Loudest l = LoudestCombination(argv[1], rate);
        std::cout << "  engine + explosion + quack: peak " << l.Peak << " (quack "
                  << l.QuackOffsetMs << " ms after the explosion), clipped samples at most "
                  << l.Clipped << "\n";
    }
    return 0;
}
