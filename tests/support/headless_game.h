#pragma once
// The whole game on the headless backend, in process: the data files are made in code, and
// a test ticks, presses keys and looks at the state directly.
#include <string>
#include <utility>
#include <vector>

#include "game/formek.h"
#include "platform/headless/headless.h"
#include "support/fixture_data.h"

namespace brizolan::testing {

// Every sound call in order: ("play" or "stop", the sound's name).
using SoundCalls = std::vector<std::pair<std::string, std::string>>;

class HeadlessGame {
  public:
    explicit HeadlessGame(const std::string& name,
                          const std::vector<PictureRecord>& pictures = CachedGamePictures(),
                          std::uint32_t seed = 1);

    void Tick(int count = 1, int lag = 10);
    void Key(std::uint16_t key);
    void Keys(std::initializer_list<std::uint16_t> keys) {
        for (auto k : keys) Key(k);
    }

    GameState& S() { return Formek.Game.State; }
    // The sprite created as number id (0 the ground, 1 the background, 2..23 the obstacles,
    // 24 the plane, 25 the propeller); null once removed.
    TSprite* Sprite(int id);
    TImageSprite& Image(int id) { return dynamic_cast<TImageSprite&>(*Sprite(id)); }
    std::string PictureOf(int id) { return Image(id).PictureItem->Name; }
    // Ids in draw order, bottom first.
    std::vector<int> DrawOrder();

    std::string Dir;
    HeadlessDisplay Display;
    HeadlessAudio Audio;
    HeadlessInput Input;
    TFormek Formek;
    std::vector<std::string> Errors;
    SoundCalls Sounds;
};

// Runs the program in process with --headless on a script and the fixture data; answers the
// trace lines.
struct ScriptRun {
    int Status = 0;
    std::vector<std::string> Trace;
    std::string Dir;
};
ScriptRun RunScript(const std::string& name, const std::string& script,
                    const std::vector<std::string>& extraArgs = {},
                    const std::vector<PictureRecord>& pictures = CachedGamePictures());

}  // namespace brizolan::testing
