/*
 * Builds the default key bindings and turns bindings into the two forms the game takes: a table of
 * held steering keys, and an answer for a single key press. DefaultBindings starts from the
 * input's own key table, and Translate compares the player's bindings with those defaults to tell
 * a moved key from an untouched one. The arrays here are indexed by Action, so their order must
 * follow that enum.
 */
#include "app/bindings.h"

#include <algorithm>

namespace brizolan {

namespace {

constexpr std::uint16_t kKeyP = 'P', kKeyM = 'M';
constexpr std::uint16_t kPause = 0x13, kF12 = 0x7B, kF1 = 0x70;
constexpr std::uint16_t kMinus = 0xBD, kEquals = 0xBB, kPadMinus = 0x6D, kPadPlus = 0x6B;

// The code the game knows each of its actions by.
constexpr std::uint16_t kActionCode[] = {vk::Left, vk::Right,  vk::Up,
                                         vk::Down, vk::Return, vk::Escape};
// Left to Back: the actions with a code in kActionCode. Translate treats those from here on as the
// program's own.
constexpr int kGameActions = 6;

bool Has(const std::vector<std::uint16_t>& keys, std::uint16_t vk) {
    return std::find(keys.begin(), keys.end(), vk) != keys.end();
}

}  // namespace

KeyBindings DefaultBindings() {
    KeyBindings keys;
    const TDXInput::KeyTable held = TDXInput::DefaultKeys();
    const InputState states[] = {StateLeft, StateRight, StateUp, StateDown};
    for (int a = 0; a < kSteeringActions; ++a)
        for (std::uint16_t k : held[states[a]])
            if (k != 0) keys[a].push_back(k);
    keys[int(Action::Choose)] = {vk::Return};
    keys[int(Action::Back)] = {vk::Escape};
    keys[int(Action::VolumeDown)] = {kMinus, kPadMinus};
    keys[int(Action::VolumeUp)] = {kEquals, kPadPlus};
    keys[int(Action::Mute)] = {kKeyM};
    keys[int(Action::Pause)] = {kPause, kKeyP};
    keys[int(Action::Screenshot)] = {kF12};
    keys[int(Action::Options)] = {kF1};
    return keys;
}

const char* ActionKey(Action action) {
    static const char* const names[kActionCount] = {
        "key_left",   "key_right", "key_up",          "key_down",
        "key_choose", "key_back",  "key_volume_down", "key_volume_up",
        "key_mute",   "key_pause", "key_screenshot",  "key_options",
    };
    return names[int(action)];
}

const char* ActionLabel(Action action) {
    static const char* const labels[kActionCount] = {
        "Doleva", "Doprava",   "Nahoru",  "Dolů",  "Potvrdit", "Zpět",
        "Tišeji", "Hlasitěji", "Ztlumit", "Pauza", "Snímek",   "Nastavení",
    };
    return labels[int(action)];
}

// Keys beyond the slots of a table row are dropped, and slots left over stay 0.
TDXInput::KeyTable SteeringTable(const KeyBindings& keys) {
    TDXInput::KeyTable table{};
    const InputState states[] = {StateLeft, StateRight, StateUp, StateDown};
    for (int a = 0; a < kSteeringActions; ++a)
        for (std::size_t i = 0; i < keys[a].size() && i < table[states[a]].size(); ++i)
            table[states[a]][i] = keys[a][i];
    return table;
}

KeyPress KeyPressMap::Translate(std::uint16_t vk) const {
    // The program's actions are searched first, so a key bound to both kinds never reaches the
    // game.
    for (int a = kGameActions; a < kActionCount; ++a)
        if (Has(keys_[a], vk)) return {std::nullopt, static_cast<Action>(a)};
    static const KeyBindings defaults = DefaultBindings();
    bool takenAway = false;
    for (int a = 0; a < kGameActions; ++a) {
        // With W bound to Up, W becomes vk::Up, while a default key of Up goes through unchanged.
        if (Has(keys_[a], vk)) return {Has(defaults[a], vk) ? vk : kActionCode[a], std::nullopt};
        takenAway = takenAway || Has(defaults[a], vk);
    }
    // Decided only after the loop, since a key taken from one action may serve a later one.
    if (takenAway) return {};
    return {vk, std::nullopt};
}

}  // namespace brizolan
