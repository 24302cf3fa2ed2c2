// Renders the screens of the game for the documentation: the real data files, the headless
// backend, the state staged by hand where a screen would take a long flight to reach.
//   make_screenshots DATA_DIR OUT_DIR [--language en]
// In English (docs/screenshots/en/) the screens with text alone: the menus, a story
// picture, a crash message, the landing and the endings.
#include <filesystem>
#include <iostream>
#include <string>

#include "game/formek.h"
#include "platform/codec.h"
#include "platform/data_file.h"
#include "platform/headless/headless.h"
#include "sprites/game_sprites.h"

using namespace brizolan;

namespace {

// The constructor of Scene reads this, so main sets it before it makes the first scene.
Language TheLanguage = Language::Czech;

// One complete game with its headless devices. Formek is given the three devices, so they have to
// be declared before it: members are built in the order of declaration and destroyed in reverse.
struct Scene {
    HeadlessDisplay Display;
    HeadlessAudio Audio;
    HeadlessInput Input;
    TFormek Formek{Display, &Audio, Input, 100};

    explicit Scene(std::uint32_t seed) {
        // The seed and the language are set before FormCreate so that both are in place when it
        // runs. Each scene has a fixed seed of its own, which keeps its pictures independent of
        // the scenes before it.
        Formek.Seed = seed;
        Formek.Game.TextLanguage = TheLanguage;
        Formek.FormCreate();
        Formek.DXDraw.Initialize();
    }
    GameState& S() { return Formek.Game.State; }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) Formek.DXTimerTimer(10);
    }
    void Key(std::uint16_t k) { Formek.FormKeyDown(k); }
    // Searches the engine's list for the id and returns a reference, so Place moves the real
    // sprite. An id that is not there throws, and main turns that into a message and status 1.
    TSprite& Sprite(int id) {
        for (std::size_t i = 0; i < Formek.DXSpriteEngine.Count(); ++i)
            if (Formek.DXSpriteEngine.MoveOrder(i).Id() == id)
                return Formek.DXSpriteEngine.MoveOrder(i);
        throw std::runtime_error("no sprite " + std::to_string(id));
    }
    void Place(int id, double x, double y) {
        Sprite(id).X = x;
        Sprite(id).Y = y;
    }
    // Needs a frame to have been drawn. Each caller ticks after its last key press or change of
    // state, since neither of these redraws the picture by itself.
    void Save(const std::filesystem::path& file) {
        StoredPicture p;
        p.Width = Display.LastFrame->Width();
        p.Height = Display.LastFrame->Height();
        for (Pixel px : Display.LastFrame->Pixels()) p.Rgb.push_back(ToRgb(px));
        WriteFileBytes(file.string(), EncodePng(p));
        std::cout << file.string() << "\n";
    }
    // Menus to the first flight of the mission, past its intro.
    void IntoMission() {
        Key(vk::Return);  // "Nová Hra"
        Key(vk::Return);  // "Smrtonosná mise"
        Key(vk::Return);  // the story
        Tick(202);
    }
};

// Ids: 2..12 the first trees, 13..18 the larger trees, 19..23 the ducks, 24 the plane.
void StageObstacles(Scene& s, bool ducks) {
    const double trees[][2] = {{60, 40}, {250, 160}, {600, 90}, {420, 300}, {120, 330}, {700, 380}};
    // Row i goes to id 2 + i, so the six rows place trees 2 to 7. The other first trees stay where
    // the game has them.
    for (int i = 0; i < 6; ++i) s.Place(2 + i, trees[i][0], trees[i][1]);
    s.Place(13, 330, 40);
    s.Place(14, 40, 180);
    if (ducks) {
        s.Place(19, 520, 200);
        s.Place(20, 200, 420);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool english =
        argc == 5 && std::string(argv[3]) == "--language" && std::string(argv[4]) == "en";
    if (argc != 3 && !english) {
        std::cerr << "usage: make_screenshots DATA_DIR OUT_DIR [--language en]\n";
        return 2;
    }
    if (english) TheLanguage = Language::English;
    // Made absolute before the working directory changes below. A relative OUT_DIR would otherwise
    // end up inside DATA_DIR.
    const std::filesystem::path out = std::filesystem::absolute(argv[2]);
    std::filesystem::create_directories(out);
    std::filesystem::current_path(argv[1]);
    try {
        {
            Scene s(3);
            s.Tick(210);
            s.Save(out / "menu.png");
            s.Key(vk::Down);
            s.Key(vk::Return);
            s.Tick(2);
            s.Save(out / "authors.png");
            s.Key(vk::Escape);
            s.Key(vk::Return);
            s.Tick(210);
            s.Save(out / "game-type.png");
            s.Key(vk::Down);
            s.Key(vk::Return);
            s.Tick(210);
            s.Save(out / "players.png");
            s.Key(vk::Down);  // "Dva hráči" is not there yet: the notice line
            s.Key(vk::Return);
            s.Tick(210);
            s.Save(out / "notice.png");
        }
        for (int part = 1; part <= 5; ++part) {
            Scene s(4);
            s.Key(vk::Return);
            s.Key(vk::Return);
            // The two Enters lead to the story screen; changing Level there and ticking once draws
            // that part's picture without flying the levels before it.
            s.S().Level = part;
            s.Tick(1);
            s.Save(out / ("story-" + std::to_string(part) + ".png"));
        }
        if (!english) {
            Scene s(5);
            s.Key(vk::Return);
            s.Key(vk::Return);
            s.Key(vk::Return);
            s.Tick(100);
            s.Save(out / "intro.png");
            // Together with the 100 ticks above this makes 202, the same wait as in IntoMission.
            // The obstacles are placed only then, and the Escape below needs the intro to be over,
            // as it does nothing before.
            s.Tick(102);
            StageObstacles(s, false);
            s.Tick(1);
            s.Save(out / "level-1.png");
            s.Key(vk::Escape);
            s.Tick(210);
            s.Save(out / "quit-question.png");
        }
        if (!english) {
            Scene s(6);
            s.IntoMission();
            s.S().Level = 3;
            s.S().Health = 2;
            StageObstacles(s, true);
            s.Tick(1);
            s.Save(out / "level-3-damaged.png");
        }
        if (!english) {
            Scene s(7);
            s.IntoMission();
            s.S().Level = 5;
            s.S().Cloud1X = 120;
            s.S().Cloud1Y = 150;
            s.S().Cloud2X = 480;
            s.S().Cloud2Y = 330;
            StageObstacles(s, true);
            s.Tick(1);
            s.Save(out / "level-5-clouds.png");
        }
        {
            Scene s(8);
            s.IntoMission();
            // With one health left a single hit is enough. The tree is put on the plane at an
            // offset from its present position, and the 40 ticks give the crash time to play out.
            s.S().Health = 1;
            s.Place(2, s.Sprite(24).X + 20, s.Sprite(24).Y + 10);  // a tree on the plane
            s.Tick(40);
            s.Save(out / "crash.png");
        }
        {
            Scene s(9);
            s.IntoMission();
            // The last level's end: the quota used, the obstacles gone below.
            s.S().Level = 5;
            s.S().SpawnCount = 149;
            s.Tick(1);
            s.S().SpawnCount = 150;
            // Moves all trees and ducks, ids 2 to 23, far below the picture and leaves the plane,
            // id 24, where it is.
            for (int id = 2; id <= 23; ++id) s.Place(id, 0, 1600);
            s.Tick(120);
            s.Save(out / "landing.png");
            s.Tick(200);
            s.Key(vk::Return);
            s.Tick(1);
            s.Save(out / "ending-1.png");
            s.Key(vk::Return);
            s.Tick(1);
            s.Save(out / "ending-2.png");
        }
        if (!english) {
            Scene s(10);
            s.Key(vk::Return);
            s.Key(vk::Down);
            s.Key(vk::Return);  // "Nekonečná hra"
            s.Key(vk::Return);  // "Jeden hráč"
            s.Tick(202);
            // Level 1 of the endless game stages a count of 30, where level 5 above uses 150. With
            // the obstacles moved away too, the level counts as cleared and the message appears
            // within the 3 ticks.
            s.S().SpawnCount = 30;
            for (int id = 2; id <= 23; ++id) s.Place(id, 0, 1600);
            s.Tick(3);
            s.Save(out / "endless-level-message.png");
        }
    } catch (const std::exception& e) {
        std::cerr << "make_screenshots: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
