#pragma once
// What the player's own keys show and change beside the game, in every backend with a
// screen: the notices over the frame and the volume keys.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "app/bindings.h"
#include "game/language.h"
#include "platform/application.h"
#include "platform/notice.h"

namespace brizolan {

// The notices over the frame: a short one (the volume, a screenshot) for a while, else
// "Pauza" while paused, else the choice on the crash screen when playing again is on. The
// options menu takes the notices' place while it is open.
class Notices {
  public:
    explicit Notices(Application& app, Language language = Language::Czech)
        : app_(app), language_(language) {}
    void Flash(std::string text, std::uint64_t nowUs) {
        flash_ = std::move(text);
        untilUs_ = nowUs + kFlashUs;
    }
    void Update(std::uint64_t nowUs, bool paused, bool crashChoice) {
        std::string text;
        if (nowUs < untilUs_)
            text = flash_;
        else if (paused)
            text = Translate(language_, "Pauza");
        else if (crashChoice)
            text = Translate(language_, "Enter: znovu · Escape: konec");
        if (shown_ && text == *shown_) return;
        shown_ = text;
        if (text.empty()) return app_.ShowOverlay(nullptr);
        const Overlay notice = NoticeOverlay(text);
        app_.ShowOverlay(&notice);
    }
    // Something else took the overlay's place: the next update shows its notice again.
    void Forget() { shown_.reset(); }

  private:
    static constexpr std::uint64_t kFlashUs = 1'500'000;
    Application& app_;
    Language language_;
    std::string flash_;
    std::optional<std::string> shown_ = std::string();  // none: to be shown again
    std::uint64_t untilUs_ = 0;
};

inline std::string VolumeText(int volume, bool mute, Language language = Language::Czech) {
    return mute ? std::string(Translate(language, "Zvuk vypnut"))
                : std::string(Translate(language, "Hlasitost")) + " " + std::to_string(volume) +
                      " %";
}

// The volume keys: 10 down or up, which also unmutes, or mute and sound again. Answers
// false for the other actions, which change neither.
inline bool ChangeVolume(Action action, int& volume, bool& mute) {
    switch (action) {
        case Action::VolumeDown:
        case Action::VolumeUp:
            volume = std::clamp(volume + (action == Action::VolumeUp ? 10 : -10), 0, 100);
            mute = false;
            return true;
        case Action::Mute:
            mute = !mute;
            return true;
        default:
            return false;
    }
}

}  // namespace brizolan
