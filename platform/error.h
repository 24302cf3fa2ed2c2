#pragma once
// The one error type of the layer: every failure from the file system, the decoders or a
// backend becomes a GameError carrying the message the player is shown.
#include <stdexcept>
#include <string>

namespace brizolan {

class GameError : public std::runtime_error {
  public:
    explicit GameError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace brizolan
