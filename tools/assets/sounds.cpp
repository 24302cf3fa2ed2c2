// The sounds, synthesised: 16-bit mono at 22050 Hz. The engine loops are built so that the
// last sample runs on into the first: every component repeats a whole number of times in
// the loop, pulses that run past the end are wrapped to its start, and filtered noise is
// taken from the filter's second pass over the loop so its state at the end is its state at
// the beginning.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tools/assets/art.h"
#include "tools/assets/paint.h"

namespace brizolan::art {
namespace {

constexpr int kRate = 22050;
using Signal = std::vector<double>;

// A two-pole band-pass (the RBJ cookbook's constant-peak form).
class BandPass {
  public:
    BandPass(double frequency, double q) {
        double w = 2 * M_PI * frequency / kRate, alpha = std::sin(w) / (2 * q);
        double a0 = 1 + alpha;
        b0_ = alpha / a0;
        b2_ = -alpha / a0;
        a1_ = -2 * std::cos(w) / a0;
        a2_ = (1 - alpha) / a0;
    }
    double operator()(double x) {
        double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    double b0_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

class LowPass {
  public:
    explicit LowPass(double frequency) { SetCutoff(frequency); }
    void SetCutoff(double frequency) { k_ = 1 - std::exp(-2 * M_PI * frequency / kRate); }
    double operator()(double x) { return y_ += k_ * (x - y_); }

  private:
    double k_ = 0, y_ = 0;
};

Signal Noise(std::size_t length, std::uint64_t seed) {
    Random random(seed);
    Signal out(length);
    for (double& v : out) v = random.Range(-1, 1);
    return out;
}

// Filters a looped signal so that it stays a loop: the first pass only settles the filter.
template <typename Filter>
Signal FilterLooped(const Signal& in, Filter filter) {
    for (double v : in) filter(v);
    Signal out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = filter(in[i]);
    return out;
}

// Adds `pulse` starting at a fractional sample position, wrapping past the end of a loop.
void AddWrapped(Signal& loop, double start, const std::function<double(double)>& pulse,
                double seconds) {
    const std::size_t n = loop.size();
    int first = static_cast<int>(std::ceil(start));
    int count = static_cast<int>(seconds * kRate);
    for (int i = 0; i < count; ++i) {
        double t = (first + i - start) / kRate;
        loop[static_cast<std::size_t>(first + i) % n] += pulse(t);
    }
}

// One cylinder firing: a thump of two damped resonances and a breath of exhaust noise.
double Firing(double t, double strength, const Signal& grit, std::size_t gritAt) {
    double body = std::exp(-t / 0.018) * std::sin(2 * M_PI * 95 * t) +
                  0.55 * std::exp(-t / 0.008) * std::sin(2 * M_PI * 310 * t + 0.7);
    double exhaust =
        std::exp(-t / 0.006) * grit[(gritAt + static_cast<std::size_t>(t * kRate)) % grit.size()];
    return strength * std::min(1.0, t / 0.0015) * (body + 0.6 * exhaust);
}

void RemoveDcAndNormalise(Signal& s, double peak) {
    double mean = 0;
    for (double v : s) mean += v;
    mean /= static_cast<double>(s.size());
    double top = 1e-9;
    for (double& v : s) top = std::max(top, std::abs(v -= mean));
    for (double& v : s) v *= peak / top;
}

// A one-shot starts and ends in silence, so that neither end clicks.
void FadeEnds(Signal& s, double in, double out) {
    const std::size_t a = static_cast<std::size_t>(in * kRate),
                      b = static_cast<std::size_t>(out * kRate);
    for (std::size_t i = 0; i < a && i < s.size(); ++i) s[i] *= static_cast<double>(i) / a;
    for (std::size_t i = 0; i < b && i < s.size(); ++i)
        s[s.size() - 1 - i] *= static_cast<double>(i) / b;
}

Wave ToWave(const Signal& s) {
    Wave wave{kRate, 1, {}};
    wave.Samples.reserve(s.size());
    for (double v : s)
        wave.Samples.push_back(
            static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767)));
    return wave;
}

// The engine: `cycles` firings in `seconds`, each with its strength and a shift of its
// time; the propeller's swish turns `blades` times over the loop.
Signal Engine(double seconds, int cycles, const std::vector<double>& strength,
              const std::vector<double>& shift, int swishes, std::uint64_t seed) {
    const std::size_t n = static_cast<std::size_t>(std::lround(seconds * kRate));
    Signal loop(n, 0);
    Signal grit = FilterLooped(Noise(n, seed), BandPass(1400, 0.8));
    for (int c = 0; c < cycles; ++c) {
        double start = (c + shift[c]) * static_cast<double>(n) / cycles;
        if (start < 0) start += static_cast<double>(n);
        double s = strength[c];
        std::size_t at = static_cast<std::size_t>(start);
        AddWrapped(
            loop, start, [&](double t) { return Firing(t, s, grit, at); }, 0.09);
    }
    // The propeller's swish: band-limited noise swelling with each blade's pass.
    Signal air = FilterLooped(Noise(n, seed + 1), BandPass(700, 0.6));
    for (std::size_t i = 0; i < n; ++i) {
        double phase = 2 * M_PI * swishes * static_cast<double>(i) / static_cast<double>(n);
        loop[i] += 0.35 * air[i] * (0.6 + 0.4 * std::sin(phase));
    }
    // A low hum of the crankshaft at half the firing rate, whole in the loop as well.
    for (std::size_t i = 0; i < n; ++i) {
        double phase = 2 * M_PI * (cycles / 2) * static_cast<double>(i) / static_cast<double>(n);
        loop[i] += 0.25 * std::sin(phase);
    }
    return loop;
}

Wave Motor() {
    const int cycles = 68;  // 45.3 firings a second over a 1.5 s loop
    std::vector<double> strength(cycles), shift(cycles, 0);
    Random random(1001);
    for (int c = 0; c < cycles; ++c) strength[c] = (c % 2 ? 0.9 : 1.0) * random.Range(0.94, 1.0);
    Signal s = Engine(1.5, cycles, strength, shift, 34, 1002);
    RemoveDcAndNormalise(s, 0.7);
    return ToWave(s);
}

Wave DamagedMotor() {
    // Slower, with firings late or early, weak, or missing altogether, and the odd backfire.
    const int cycles = 76;  // 38 firings a second over a 2 s loop
    std::vector<double> strength(cycles), shift(cycles);
    Random random(2001);
    for (int c = 0; c < cycles; ++c) {
        double roll = random.Unit();
        strength[c] = roll < 0.18   ? 0.0
                      : roll < 0.35 ? random.Range(0.3, 0.6)
                                    : random.Range(0.8, 1.0);
        if (roll > 0.95) strength[c] = 1.7;  // backfire
        shift[c] = random.Range(-0.28, 0.28);
    }
    // A cough: three firings in a row lost.
    for (int c : {30, 31, 32, 58, 59}) strength[c] = 0;
    Signal s = Engine(2.0, cycles, strength, shift, 30, 2002);
    // A rattle of loose metal, a crackle of short bursts.
    Signal rattle = FilterLooped(Noise(s.size(), 2003), BandPass(2600, 2.0));
    for (std::size_t i = 0; i < s.size(); ++i) {
        double beat =
            std::sin(2 * M_PI * 19 * static_cast<double>(i) / static_cast<double>(s.size()));
        s[i] += 0.12 * rattle[i] * std::max(0.0, beat);
    }
    RemoveDcAndNormalise(s, 0.7);
    return ToWave(s);
}

Wave Quack() {
    // A nasal buzz falling in pitch, through the formants of a duck's "aa", with a click of
    // the bill at the start.
    const double seconds = 0.3;
    const std::size_t n = static_cast<std::size_t>(seconds * kRate);
    Signal s(n, 0);
    const double formants[][3] = {{1050, 220, 1.0}, {1900, 300, 0.6}, {2900, 400, 0.25}};
    std::vector<double> phase(40, 0);
    Random random(3001);
    LowPass rasp(3000);
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double f0 = 280 - 90 * t / seconds + 12 * std::sin(2 * M_PI * 28 * t);
        double v = 0;
        for (int k = 1; k < 40; ++k) {
            double f = f0 * k;
            if (f > kRate / 2.2) break;
            phase[k] += 2 * M_PI * f / kRate;
            double gain = 0.08;
            for (const auto& fm : formants)
                gain += fm[2] * std::exp(-std::pow((f - fm[0]) / fm[1], 2));
            v += gain * std::sin(phase[k]) / std::sqrt(k);
        }
        double envelope =
            std::min(1.0, t / 0.015) * (t < 0.2 ? 1.0 : std::max(0.0, 1 - (t - 0.2) / 0.1));
        envelope *= 0.8 + 0.2 * std::sin(2 * M_PI * 14 * t);
        double click = t < 0.012 ? (1 - t / 0.012) * random.Range(-1, 1) * 0.8 : 0;
        s[i] = envelope * (v + 0.25 * rasp(random.Range(-1, 1))) + click;
    }
    RemoveDcAndNormalise(s, 0.85);
    FadeEnds(s, 0.003, 0.01);
    return ToWave(s);
}

Wave Explosion() {
    // A crack, a deep thump falling in pitch, and a long rumble that darkens as it dies,
    // with debris crackling in the tail.
    const double seconds = 2.1;
    const std::size_t n = static_cast<std::size_t>(seconds * kRate);
    Signal s(n, 0);
    Random random(4001);
    LowPass rumble(2000), rumble2(2000), crack(6000);
    double thumpPhase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double white = random.Range(-1, 1);
        double c = std::exp(-t / 0.03) * crack(white);
        double f = 28 + 50 * std::exp(-t / 0.15);
        thumpPhase += 2 * M_PI * f / kRate;
        double thump = std::exp(-t / 0.35) * std::sin(thumpPhase) * std::min(1.0, t / 0.004);
        double cutoff = 120 + 1800 * std::exp(-t / 0.25);
        rumble.SetCutoff(cutoff);
        rumble2.SetCutoff(cutoff);
        double r = rumble2(rumble(white)) * 3.2 * std::exp(-t / 0.6) * std::min(1.0, t / 0.01);
        s[i] = 0.9 * c + 0.9 * thump + r;
    }
    // Debris: short ticks, thinning out.
    for (int k = 0; k < 40; ++k) {
        double at = 0.25 + std::pow(random.Unit(), 1.6) * 1.5;
        double loud = 0.25 * std::exp(-at / 0.8);
        std::size_t start = static_cast<std::size_t>(at * kRate);
        BandPass ring(random.Range(1500, 4000), 6);
        for (std::size_t i = 0; i < 400 && start + i < n; ++i)
            s[start + i] += loud * ring(i < 30 ? random.Range(-1, 1) : 0) * 4;
    }
    RemoveDcAndNormalise(s, 0.95);
    FadeEnds(s, 0.002, 0.08);
    return ToWave(s);
}

}  // namespace

std::vector<SoundItem> AllSounds() {
    return {
        {"motor", Motor(), true, 0},
        {"motor_ponarazu", DamagedMotor(), true, 0},
        {"husa", Quack(), false, 2},
        {"vybuch", Explosion(), false, 1},
    };
}

}  // namespace brizolan::art
