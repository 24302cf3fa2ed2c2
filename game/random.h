#pragma once
// The game's one random generator: a 32-bit linear congruential generator, so that the same
// seed gives the same sequence with every compiler and standard library.
#include <cstdint>

namespace brizolan {

class RandomGenerator {
  public:
    explicit RandomGenerator(std::uint32_t seed = 0) : seed_(seed) {}
    void Seed(std::uint32_t seed) { seed_ = seed; }
    std::uint32_t SeedValue() const { return seed_; }

    // A whole number from 0 to n - 1, each equally likely; 0 for n <= 0.
    int operator()(int n) {
        seed_ = seed_ * 134775813u + 1u;
        if (n <= 0) return 0;
        return static_cast<int>(
            (static_cast<std::uint64_t>(seed_) * static_cast<std::uint32_t>(n)) >> 32);
    }

  private:
    std::uint32_t seed_;
};

// A seed taken from the clock, for a run that is not asked to repeat another.
std::uint32_t ClockSeed();

}  // namespace brizolan
