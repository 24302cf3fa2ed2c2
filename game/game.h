#pragma once
// What the game's handlers and move steps reach: the shared state, the window's components
// and its width, the random generator, and the window's Close.
#include <cstdio>
#include <functional>
#include <string_view>

#include "game/assists.h"
#include "game/game_state.h"
#include "game/language.h"
#include "game/random.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/picture.h"
#include "platform/sprite_engine.h"
#include "platform/wave.h"

namespace brizolan {

struct GameContext {
    GameContext(TDXDraw& draw, TDXImageList& images, TDXWaveList& waves, TDXInput& input,
                TDXSpriteEngine& engine)
        : DXDraw(draw),
          ImageList(images),
          WaveList(waves),
          DXInput(input),
          DXSpriteEngine(engine) {}

    GameState State;
    TDXDraw& DXDraw;
    TDXImageList& ImageList;
    TDXWaveList& WaveList;
    TDXInput& DXInput;
    TDXSpriteEngine& DXSpriteEngine;
    brizolan::RandomGenerator Random;  // Random(n): 0 to n - 1
    int ClientWidth = 150;             // the window's width; it has no border
    // The assists of this game, as the program hands them over before the creation handler.
    brizolan::Assists Assist;
    // The language of the text lines and the pictures with text, set before FormCreate.
    Language TextLanguage = Language::Czech;
    // Closes the game window, which ends the program.
    std::function<void()> Close;
    // The pictures an obstacle asks for by name, several times each in every tick.
    struct ObstaclePictures {
        RememberedPicture Strom1{"strom1"}, Strom1Deform{"strom1_deform"}, Strom2{"strom2"},
            Strom2Deform{"strom2_deform"}, Kachna{"kachna"}, KachnaMrtva{"kachna_mrtva"};
    } Obstacles;
    // The pictures drawn many times in a tick: a glyph of the text lines at a time, the
    // health icons and the menu cursor, the smoke, the clouds.
    struct DrawnPictures {
        RememberedPicture Font1{"Font1"}, VrtuleMenu{"vrtule_menu"}, Kour{"Kour"}, Mrak{"mrak"};
    } Drawn;
    // The player's plane, made once at the start: the one sprite an obstacle's collision
    // handler acts on, found by address in the obstacles' scans.
    const TSprite* Plane = nullptr;

    TPictureCollectionItem& FindPicture(std::string_view name) const {
        return ImageList.FindPicture(name);
    }
    TPictureCollectionItem& FindPicture(const RememberedPicture& picture) const {
        return picture.In(ImageList);
    }
    // A picture with text on it, in the game's language: its Czech name with the language's
    // suffix ("autori_en"), written into a buffer of the call: no allocation.
    TPictureCollectionItem& FindPictureInLanguage(std::string_view czechName) const {
        const std::string_view suffix = PictureSuffix(TextLanguage);
        if (suffix.empty()) return ImageList.FindPicture(czechName);
        char name[64];
        const int length =
            std::snprintf(name, sizeof name, "%.*s%.*s", static_cast<int>(czechName.size()),
                          czechName.data(), static_cast<int>(suffix.size()), suffix.data());
        return ImageList.FindPicture(std::string_view(name, static_cast<std::size_t>(length)));
    }
    void PlaySound(std::string_view name) { WaveList.PlaySound(WaveList.FindSound(name)); }
    void StopSound(std::string_view name) { WaveList.StopSound(WaveList.FindSound(name)); }
};

}  // namespace brizolan
