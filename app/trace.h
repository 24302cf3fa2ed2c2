#pragma once
// Traces: one JSON object a line for every tick and key press, with the whole game state,
// the sprites and the sound calls, so that two runs can be compared line by line.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/formek.h"

namespace brizolan {

using SoundCalls = std::vector<std::pair<std::string, std::string>>;  // ("play", "motor")

class TraceWriter {
  public:
    explicit TraceWriter(std::ostream& out) : out_(out) {}
    void Tick(long long tick, int lag, bool drawn, const TFormek& formek, const SoundCalls& sounds);
    void Key(long long tick, std::uint16_t key, const TFormek& formek, const SoundCalls& sounds);
    void End(long long ticks, bool closed);
    // The run's assists, named in every tick and key line after this when any is on
    // ("assists":{...}); with none the lines stay as they always were.
    void SetAssists(const Assists& assists);

  private:
    std::ostream& out_;
    std::string assists_;  // ",\"assists\":{...}", or empty
};

// The game state as the members of a JSON object (no braces), for traces and tests.
std::string StateJson(const GameState& state);
// A double written so that it reads back exactly.
std::string JsonNumber(double value);
std::string JsonString(const std::string& utf8);

}  // namespace brizolan
