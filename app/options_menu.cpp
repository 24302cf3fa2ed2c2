/*
 * Lets the player change the settings with a few keys, on a main page of settings and a second
 * page of key bindings. The constructor builds both pages once; Open puts the cursor back to the
 * start, and Key then takes one press at a time, changes settings_ through Step, Bind or CycleKey
 * and tells the caller what happened in a Change. The cursor, the page shown, the note and the
 * waiting for a new key are shared state, which Lines and Picture only read to show the menu as
 * text or as a panel.
 */
#include "app/options_menu.h"

#include <algorithm>
#include <string_view>

#include "platform/display.h"
#include "platform/key_names.h"
#include "platform/notice.h"

namespace brizolan {

namespace {

constexpr std::uint16_t kDelete = 0x2E, kBackspace = 0x08;

// The main page's settings in their order, each with its name in the menu; a key the table
// does not have (yet) is left out. The key bindings' line stands before "after_game".
struct Shown {
    std::string_view Key, Label;
    int Step = 1;             // a number's step
    bool NextGame = false;    // takes effect when the next game starts
    bool WindowLine = false;  // the window's: not on a page
};
// The fields are filled by position, so a line that sets NextGame or WindowLine has to give Step
// before them, even when it is 1. The order here is the order on the page.
constexpr Shown kShown[] = {
    {"volume", "Hlasitost", 10},
    {"mute", "Ztlumit zvuk"},
    {"fullscreen", "Celá obrazovka", 1, false, true},
    {"scale", "Velikost okna", 1, false, true},
    {"filter", "Vyhlazení", 1, false, true},
    {"speed", "Rychlost hry", 10, true},
    {"assist_health", "Zdraví na startu", 1, true},
    {"assist_gentle", "Mírné zásahy", 1, true},
    {"assist_invincible", "Nesmrtelnost", 1, true},
    {"assist_refill", "Zdraví v každém levelu", 1, true},
    {"language", "Jazyk", 1, true},
    {"after_game", "Po hře"},
};

// Takes null, as the lines for the keys, an action and the way back have no row, and answers null
// for them. The result points into the constant table above and stays valid.
const Shown* ShownOf(const OptionRow* row) {
    for (const Shown& s : kShown)
        if (row && s.Key == row->Key) return &s;
    return nullptr;
}

// The names of a choice's values as the menu shows them; others as the file writes them.
std::string ValueName(std::string_view name) {
    // The lookup goes by the value's name alone, whatever the setting, so a name that two choices
    // share is shown alike in both.
    static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
        {"auto", "podle velikosti"}, {"nearest", "ostré"}, {"linear", "hladké"},
        {"menu", "nová hra"},        {"quit", "konec"},    {"cs", "čeština"},
        {"en", "English"},
    };
    for (const auto& [file, shown] : kNames)
        if (file == name) return std::string(shown);
    return std::string(name);
}

constexpr int kPanelWidth = 680;
constexpr int kPadding = 14;
constexpr int kIndent = 40;       // the text's distance from the panel's edge; the cursor before it
constexpr int kKeysColumn = 250;  // where the keys' names stand on the keys page

// Cuts a UTF-8 text to at most the characters, marking the cut.
std::string Cut(const std::string& text, std::size_t chars) {
    std::size_t count = 0, at = 0;
    for (; at < text.size(); ++at) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: "é" is two
        // bytes but one character.
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
        if (++count > chars) break;
    }
    // The end is reached when the text has no more characters than allowed, and it is then
    // returned unchanged.
    if (at >= text.size()) return text;
    return Cut(text, chars - 3) + "...";
}

}  // namespace

OptionsMenu::OptionsMenu(Settings& settings, bool windowLines) : settings_(settings) {
    for (const Shown& s : kShown) {
        const OptionRow* row = FindSetting(s.Key);
        // A line needs a row that can be read, since Step and Value call Setting.Get without
        // asking again. The window's lines are dropped when the caller has no use for them.
        if (!row || !row->Setting.Get || (s.WindowLine && !windowLines)) continue;
        // Stands after the check above, so the keys page can be reached only while "after_game"
        // itself is on the page.
        if (s.Key == "after_game") main_.push_back({Line::Kind::Keys});
        main_.push_back({Line::Kind::Setting, row});
    }
    // Both pages end with this line, so neither is empty and the cursor's remainder in Key never
    // divides by 0.
    main_.push_back({Line::Kind::Back});
    // The line's number is the action's index in settings_.Keys.
    for (int a = 0; a < kActionCount; ++a) keys_.push_back({Line::Kind::Action, nullptr, a});
    keys_.push_back({Line::Kind::Back});
}

// Also ends a waiting left over from the last time, which would take the first press as a new
// binding. The settings themselves are not touched.
void OptionsMenu::Open() {
    onKeys_ = false;
    cursor_ = 0;
    waiting_ = false;
    note_.clear();
}

std::vector<OptionsMenu::Line> OptionsMenu::Page() const {
    return onKeys_ ? keys_ : main_;
}

// menuKey is what the press means to the menu, key the keyboard's key behind it, if there is one.
// The Change holds the row of a changed setting, then whether the bindings changed, then whether
// the menu is to close; an empty one means nothing for the caller to do.
OptionsMenu::Change OptionsMenu::Key(std::uint16_t menuKey, std::optional<std::uint16_t> key) {
    // Page returns a copy, so line stays valid below when onKeys_ switches to the other page.
    const std::vector<Line> page = Page();
    const Line& line = page[static_cast<std::size_t>(cursor_)];
    // While waiting, a press is not read as a menu command, so Escape and the arrows can be bound
    // too. The cursor has not moved since Enter, so line is still the action that asked. The flag
    // is cleared first: one press ends the waiting, even when Bind refuses the key.
    if (waiting_) {
        waiting_ = false;
        if (!key) {  // a pad's button: the key stays as it was
            note_.clear();
            return {};
        }
        return Bind(line.Action, *key);
    }
    // A note lasts until the next press; the branches below set a new one where needed.
    note_.clear();
    const int count = static_cast<int>(page.size());
    switch (menuKey) {
        case vk::Up:
        case vk::Down:
            // Going up adds count - 1 instead of taking 1 away, as a negative remainder would be
            // no index: on a page of 13 lines, Up from 0 gives 12 % 13 = 12, the last line.
            cursor_ = (cursor_ + (menuKey == vk::Up ? count - 1 : 1)) % count;
            if (const Shown* s = ShownOf(page[static_cast<std::size_t>(cursor_)].Row);
                s && s->NextGame)
                note_ = "Platí od příští hry";
            return {};
        case vk::Escape:
            // On the main page the menu only asks to be closed; its own state stays until Open
            // resets it.
            if (!onKeys_) return {nullptr, false, true};
            onKeys_ = false;
            // Back on the keys' line.
            cursor_ = static_cast<int>(
                std::find_if(main_.begin(), main_.end(),
                             [](const Line& l) { return l.What == Line::Kind::Keys; }) -
                main_.begin());
            return {};
        case vk::Left:
        case vk::Right:
        case vk::Return:
            break;
        case kDelete:
        case kBackspace:
            // An action's first key goes, while it has another one.
            if (line.What == Line::Kind::Action && settings_.Keys[line.Action].size() > 1) {
                auto& keys = settings_.Keys[line.Action];
                // The second key moves to the front and becomes the one that CycleKey changes.
                keys.erase(keys.begin());
                return {nullptr, true, false};
            }
            return {};
        default:
            return {};
    }
    // Enter counts as a step forward, like Right.
    const int direction = menuKey == vk::Left ? -1 : 1;
    switch (line.What) {
        case Line::Kind::Setting:
            return Step(line, direction);
        case Line::Kind::Keys:
            if (menuKey != vk::Return) return {};
            onKeys_ = true;
            cursor_ = 0;
            return {};
        case Line::Kind::Action:
            if (menuKey == vk::Return) {
                waiting_ = true;
                note_ = "Stiskni klávesu pro: " + std::string(ActionLabel(Action(line.Action)));
                return {};
            }
            CycleKey(line.Action, direction);
            return {nullptr, true, false};
        case Line::Kind::Back:
            if (menuKey != vk::Return) return {};
            // Takes the same way as Escape. waiting_ is false by now, so the inner call cannot
            // take the press for a binding.
            return Key(vk::Escape, std::nullopt);
    }
    return {};
}

// Switches and choices go round; numbers stop at their ends, except that Enter goes on
// from the highest to the lowest.
OptionsMenu::Change OptionsMenu::Step(const Line& line, int direction) {
    // The constructor gives each setting's line a row, so the pointer is not null here. The row
    // needs Setting.Set as well as Setting.Get.
    const OptionRow& row = *line.Row;
    OptionValue v = row.Setting.Get(settings_);
    switch (row.Kind) {
        case OptionKind::Switch:
            v.Number = v.Number ? 0 : 1;
            break;
        case OptionKind::Number: {
            const int step = ShownOf(&row) ? ShownOf(&row)->Step : 1;
            // Has to be asked before the clamp, which would make a step that just arrived at High
            // look like one that began there. In a range of 0 to 100 with step 10, direction 1
            // takes 95 to 100 and 100 to 0; direction -1 takes 5 to 0 and leaves 0 as it is.
            const bool wraps = direction > 0 && v.Number >= row.High;
            v.Number = std::clamp(v.Number + direction * step, row.Low, row.High);
            if (wraps) v.Number = row.Low;
            break;
        }
        case OptionKind::Choice: {
            const auto n = static_cast<long long>(row.Values.size());
            long long at = 0;
            while (at < n && row.Values[static_cast<std::size_t>(at)].Number != v.Number) ++at;
            // The remainder of a negative number is negative in C++, so n is added and the
            // remainder taken again: with three values, a step back from 0 gives -1, then 2. The
            // row must have at least one value, since n divides.
            at = ((at + direction) % n + n) % n;
            v.Number = row.Values[static_cast<std::size_t>(at)].Number;
            break;
        }
        // Texts and key lists cannot be stepped; nothing is written and the caller hears of no
        // change.
        default:
            return {};
    }
    // Stores the value at once; the returned row tells the caller which setting to act on.
    row.Setting.Set(settings_, v);
    if (const Shown* s = ShownOf(&row); s && s->NextGame) note_ = "Platí od příští hry";
    return {&row, false, false};
}

// The key goes first among the action's keys; a key another action has stays with it, as
// in the settings file the first binding wins, and the menu says whose it is.
OptionsMenu::Change OptionsMenu::Bind(int action, std::uint16_t key) {
    // All other actions are asked before anything is changed, so a refused key leaves the bindings
    // as they were.
    for (int a = 0; a < kActionCount; ++a) {
        if (a == action) continue;
        const auto& keys = settings_.Keys[a];
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            note_ = NameForVk(key) + " už má: " + ActionLabel(Action(a));
            return {};
        }
    }
    auto& keys = settings_.Keys[action];
    // Removing the key first keeps it from standing twice: binding B to an action with A, B gives
    // B, A. The list then grows by one at most.
    std::erase(keys, key);
    keys.insert(keys.begin(), key);
    // The limit holds for the steering actions alone, those numbered below kSteeringActions. The
    // last key of the list goes, never the new one in front.
    if (action<kSteeringActions&& static_cast<int>(keys.size())> TDXInput::kKeysPerState)
        keys.pop_back();
    return {nullptr, true, false};
}

// Left and Right give the action's first key the previous or next nameable key that no other
// action has: a gamepad and touch rebind so, without a keyboard.
void OptionsMenu::CycleKey(int action, int direction) {
    // Several names may share one code, and each code is kept once. With a double, the search from
    // the current key would find its twin next and never get past it.
    std::vector<std::uint16_t> codes;
    for (const NamedKey& k : KeyNames())
        if (std::find(codes.begin(), codes.end(), k.Vk) == codes.end()) codes.push_back(k.Vk);
    // The action's own first key counts as free, so a full round can end where it began. Its other
    // keys do not, or the same key would stand twice in the list. front() is asked only when the
    // list has the code and so is not empty.
    auto free = [&](std::uint16_t code) {
        for (int a = 0; a < kActionCount; ++a) {
            const auto& keys = settings_.Keys[a];
            const bool has = std::find(keys.begin(), keys.end(), code) != keys.end();
            if (has && (a != action || keys.front() != code)) return false;
        }
        return true;
    };
    auto& keys = settings_.Keys[action];
    const auto n = static_cast<long long>(codes.size());
    long long at = 0;
    // A first key that has no name gives n, one past the end; the remainder in the loop brings it
    // back into range.
    if (!keys.empty()) at = std::find(codes.begin(), codes.end(), keys.front()) - codes.begin();
    // At most one full round, so it ends even when no key is free, and the bindings then stay
    // unchanged. With codes A, B, C and B held by another action, a step forward from A gives C.
    for (long long tries = 0; tries < n; ++tries) {
        at = ((at + direction) % n + n) % n;
        if (!free(codes[static_cast<std::size_t>(at)])) continue;
        // An action without keys gets its first one; otherwise the first is replaced and the rest
        // keep their places.
        if (keys.empty())
            keys.push_back(codes[static_cast<std::size_t>(at)]);
        else
            keys.front() = codes[static_cast<std::size_t>(at)];
        return;
    }
}

std::string OptionsMenu::Label(const Line& line) const {
    switch (line.What) {
        case Line::Kind::Setting:
            if (const Shown* s = ShownOf(line.Row)) return std::string(s->Label);
            return std::string(line.Row->Key);
        case Line::Kind::Keys:
            return "Klávesy";
        case Line::Kind::Action:
            return ActionLabel(Action(line.Action));
        case Line::Kind::Back:
            return "Zpět";
    }
    return {};
}

// Gives an empty text for lines without a value, which Lines and Picture take as the sign to show
// the label alone. An action without keys gets a word instead.
std::string OptionsMenu::Value(const Line& line) const {
    if (line.What == Line::Kind::Action) {
        std::string names;
        for (std::uint16_t vk : settings_.Keys[line.Action])
            names += (names.empty() ? "" : ", ") + NameForVk(vk);
        return names.empty() ? "žádná" : names;
    }
    if (line.What != Line::Kind::Setting) return {};
    const OptionRow& row = *line.Row;
    const OptionValue v = row.Setting.Get(settings_);
    switch (row.Kind) {
        case OptionKind::Switch:
            return v.Number ? "ano" : "ne";
        case OptionKind::Number:
            if (row.Key == "volume" || row.Key == "speed") return std::to_string(v.Number) + " %";
            if (row.Key == "scale") return std::to_string(v.Number) + "x";
            return std::to_string(v.Number);
        case OptionKind::Choice:
            for (const NamedValue& named : row.Values)
                if (named.Number == v.Number) return ValueName(named.Name);
            return {};
        default:
            return FileText(row, v);
    }
}

// The page as plain text: the title, one line for each entry and the note, if there is one. The
// chosen line starts with "> " and the others with two blanks, so a volume of 70 under the cursor
// reads "> Hlasitost: 70 %".
std::vector<std::string> OptionsMenu::Lines() const {
    std::vector<std::string> lines{onKeys_ ? "Klávesy" : "Nastavení"};
    const std::vector<Line> page = Page();
    for (std::size_t i = 0; i < page.size(); ++i) {
        std::string text = (static_cast<int>(i) == cursor_ ? "> " : "  ") + Label(page[i]);
        const std::string value = Value(page[i]);
        if (!value.empty()) text += ": " + value;
        lines.push_back(text);
    }
    if (!note_.empty()) lines.push_back(note_);
    return lines;
}

Overlay OptionsMenu::Picture() const {
    const std::vector<Line> page = Page();
    // The note's row is counted even when there is no note, so the panel keeps its height when one
    // comes or goes. A page of 13 lines makes 15 rows.
    const int rows = static_cast<int>(page.size()) + 2;  // the title and the note below
    const int height = 2 * kPadding + rows * kOverlayLineHeight;
    // Centred on the surface; a panel higher than the surface starts at 0, so that its title stays
    // in view.
    Overlay o{OverlayPanel(kPanelWidth, height),
              (kSurfaceWidth - kPanelWidth) / 2,
              std::max(0, (kSurfaceHeight - height) / 2),
              {}};
    Surface& s = o.Picture;
    const std::string title = onKeys_ ? "Klávesy" : "Nastavení";
    DrawOverlayText(s, (kPanelWidth - OverlayTextWidth(title)) / 2, kPadding, title);
    const int right = kPanelWidth - kPadding;
    // The room for a value in characters, from the start of its column to the right padding: 680 -
    // 14 - 250 = 416 pixels on the keys page and 286 on the main one, divided by the width of a
    // character.
    const std::size_t valueChars = static_cast<std::size_t>(
        (kPanelWidth - kPadding - (onKeys_ ? kKeysColumn : 380)) / kOverlayAdvance);
    for (std::size_t i = 0; i < page.size(); ++i) {
        // Row 0 is the title's, so entry i stands in row i + 1.
        const int y = kPadding + static_cast<int>(i + 1) * kOverlayLineHeight;
        const bool chosen = static_cast<int>(i) == cursor_;
        const Ink ink = chosen ? Ink::Chosen : Ink::Text;
        if (chosen) {
            // The bar is drawn before the cursor and the texts, or it would cover them.
            OverlayBar(s, y - 1, kOverlayLineHeight - 1);
            DrawOverlayText(s, kPadding, y, ">", Ink::Chosen);
        }
        DrawOverlayText(s, kIndent, y, Label(page[i]), ink);
        std::string value = Cut(Value(page[i]), valueChars);
        // Stands in for the action's keys until the new one is pressed.
        if (chosen && waiting_) value = "?";
        if (value.empty()) continue;
        if (onKeys_)
            DrawOverlayText(s, kKeysColumn, y, value, ink);
        else
            DrawOverlayText(s, right - OverlayTextWidth(value), y, value, ink);
    }
    if (!note_.empty())
        DrawOverlayText(s, (kPanelWidth - OverlayTextWidth(note_)) / 2,
                        kPadding + (rows - 1) * kOverlayLineHeight, Cut(note_, 36), Ink::Dim);
    // The same page goes along as text, with values at full length and without the question mark.
    for (const std::string& line : Lines()) o.Text += line + "\n";
    return o;
}

}  // namespace brizolan
