#pragma once
// The player's settings file: plain "key = value" lines with comments, read at the start
// and, for what the player changed while playing, written back at the end, line by line,
// so that the player's comments and order stay.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/bindings.h"
#include "game/assists.h"
#include "game/language.h"
#include "platform/display_options.h"

namespace brizolan {

enum class AfterGame { Menu, Quit };

struct Settings {
    bool FullScreen = true;
    int Scale = 1;
    bool IntegerScale = false;
    std::optional<ScaleFilter> Filter;  // unset: "auto"
    int Display = 0;                    // the monitor the window opens on, 0 the first
    int Volume = 100;                   // percent
    bool Mute = false;
    KeyBindings Keys = DefaultBindings();
    int DeadZone = TDXInput::kDeadZone;  // percent of a stick's way to its end
    AfterGame After = AfterGame::Menu;   // after a crash or the last ending, in a window
    int Speed = 100;                     // percent of the tick rate
    // The assists (game/assists.h), all off by default.
    int AssistHealth = kStartHealth;
    bool AssistGentle = false, AssistInvincible = false, AssistRefill = false;
    int ReachedPart = 1;                   // the furthest part of the mission reached
    std::optional<Language> TextLanguage;  // unset: "auto", the system's
};

inline constexpr int kMinSpeed = 50, kMaxSpeed = 100;
inline constexpr int kParts = 5;

// Reads the text of a settings file. A line that cannot be read adds "line N: why" to
// problems and leaves its setting at the default.
Settings ParseSettings(std::string_view text, std::vector<std::string>& problems);

// The settings a run may write back, each as its key and the value as the file writes it.
using SettingValues = std::vector<std::pair<std::string, std::string>>;
SettingValues ChangedValues(const Settings& before, const Settings& after);

// The text with each key's value replaced where the key's first line stands (its inline
// comment kept) and keys the text does not have appended; every other line stays as it is.
std::string UpdateSettingsText(std::string_view text, const SettingValues& values);

// Writes the file whole or not at all, as every output is (app/output_file.h): a temporary
// file beside it, flushed to the disk and renamed over it, through a link into the file the
// link names. Makes the file's folder when it is missing. Throws GameError when that fails;
// the old file is then untouched.
void WriteFileAtomically(const std::string& path, std::string_view text);

// The settings file's name in the player's settings folder.
inline constexpr const char* kSettingsFileName = "settings.ini";
// kSettingsFileName in the player's settings folder (platform/port.h: POSIX
// $XDG_CONFIG_HOME/brizolan, or ~/.config/brizolan; Windows %APPDATA%\Brizolan); empty
// when the system names no such folder.
std::string DefaultSettingsPath();

}  // namespace brizolan
