#pragma once
// The options menu ("Nastavení"): the player's settings as lines to choose and change, over
// any screen of the game. Its lines come from the option table by their settings keys, so a
// setting the table has is changed here as the file and the command line take it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/option_table.h"
#include "app/settings.h"
#include "platform/application.h"

namespace brizolan {

class OptionsMenu {
  public:
    // What a key press changed, for the run to apply.
    struct Change {
        const OptionRow* Row = nullptr;  // a setting of the table changed
        bool Keys = false;               // the key bindings changed
        bool Close = false;              // the menu closes
    };
    // windowLines: whether full screen, the scale and the filter are the player's to set
    // (a page's window is the browser's).
    OptionsMenu(Settings& settings, bool windowLines);

    // Opens on the first line of the main page.
    void Open();
    // A key press while the menu is open, as the menu reads it: Up, Down, Left, Right, Enter,
    // Escape (the player's keys for the game's actions already turned into those), Delete
    // to take a key from an action. key is the press's own code, for a key to bind.
    Change Key(std::uint16_t menuKey, std::optional<std::uint16_t> key);
    // Whether the next key press is the key to bind: a pad's button then cancels instead.
    bool WaitingForKey() const { return waiting_; }

    // The menu as a picture over the frame, and its lines as text (the overlay's Text).
    Overlay Picture() const;
    std::vector<std::string> Lines() const;

  private:
    struct Line {
        enum class Kind { Setting, Keys, Action, Back } What;
        const OptionRow* Row = nullptr;
        int Action = 0;
    };
    std::vector<Line> Page() const;
    std::string Label(const Line& line) const;
    std::string Value(const Line& line) const;
    Change Step(const Line& line, int direction);
    Change Bind(int action, std::uint16_t key);
    void CycleKey(int action, int direction);

    Settings& settings_;
    std::vector<Line> main_, keys_;
    bool onKeys_ = false;
    int cursor_ = 0;
    bool waiting_ = false;
    std::string note_;  // a conflict, or when a change takes effect
};

}  // namespace brizolan
