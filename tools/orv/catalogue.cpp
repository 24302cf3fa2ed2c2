#include "tools/orv/catalogue.h"

namespace brizolan::orv {
namespace {

// The full-screen pictures are drawn at (0, 0) over the whole 800x600 screen.
constexpr RequiredPicture Screen(std::string_view name) {
    return {name, 800, 600};
}

constexpr RequiredPicture kPictures[] = {
    {"texture"},
    Screen("pozadi_menu"),
    Screen("pozadi_Hra1"),
    Screen("pozadi_Hra2"),
    {"strom1"},
    {"strom1_deform"},
    {"strom2"},
    {"strom2_deform"},
    {"kachna"},
    {"kachna_mrtva"},
    {"letadlo"},
    // The propeller turns by cycling its patterns, so one pattern would stand still.
    {"vrtule", 0, 0, 2},
    // The explosion runs its patterns one after another; fewer than 8 ends too soon.
    {"vybuch", 0, 0, 8},
    {"Kour", 0, 0, 2},
    {"mrak"},
    // The bitmap font maps the n-th character of its character string to pattern n.
    {"Font1", 0, 0, 81, 81},
    {"vrtule_menu"},
    Screen("autori"),
    Screen("pribeh_cast_1"),
    Screen("pribeh_cast_2"),
    Screen("pribeh_cast_3"),
    Screen("pribeh_cast_4"),
    Screen("pribeh_cast_5"),
    Screen("zaver_1"),
    Screen("zaver_2"),
    // The English pictures with text (game/language.h), after the Czech ones.
    Screen("pozadi_Hra2_en"),
    Screen("autori_en"),
    Screen("pribeh_cast_1_en"),
    Screen("pribeh_cast_2_en"),
    Screen("pribeh_cast_3_en"),
    Screen("pribeh_cast_4_en"),
    Screen("pribeh_cast_5_en"),
    Screen("zaver_1_en"),
    Screen("zaver_2_en"),
};

constexpr RequiredSound kSounds[] = {{"motor"}, {"motor_ponarazu"}, {"husa"}, {"vybuch"}};

}  // namespace

std::span<const RequiredPicture> RequiredPictures() {
    return kPictures;
}
std::span<const RequiredSound> RequiredSounds() {
    return kSounds;
}

}  // namespace brizolan::orv
