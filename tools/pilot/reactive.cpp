#include "tools/pilot/reactive.h"

#include <iostream>
#include <string>

#include "app/options.h"
#include "app/session.h"
#include "platform/headless/headless.h"
#include "sprites/game_sprites.h"

namespace brizolan::pilot {

namespace {

constexpr double kLookAhead = 260;   // pixels above the plane's nose the pilot heeds
constexpr double kWayMargin = 24;    // an obstacle this far beside the plane is in its way
constexpr double kMiddleSlack = 12;  // near enough to the middle to stop steering to it
constexpr double kEdgeRoom = 40;     // room the pilot keeps from an edge when it dodges
constexpr int kRightLimit = kSurfaceWidth - 115;  // the plane's box stops it here
constexpr long long kReadingTicks = 100;          // a story picture is looked at this long

bool Live(const TStromSprite& o) {
    if (!o.PictureItem) return false;
    const std::string& name = o.PictureItem->Name;
    return name == "strom1" || name == "strom2" || name == "kachna";
}

}  // namespace

Sight Look(const TFormek& formek) {
    const GameState& s = formek.Game.State;
    const TDXSpriteEngine& engine = formek.DXSpriteEngine;
    Sight v;
    v.Flying = s.Screen == ScreenPlaying && s.LevelPhase != PhaseIntro && s.Crashed == 0;
    const TSprite* plane = formek.Game.Plane;
    if (!plane) return v;
    v.PlaneX = plane->X, v.PlaneY = plane->Y, v.PlaneWidth = plane->Width;
    for (std::size_t i = 0; i < engine.Count(); ++i) {
        const auto* o = dynamic_cast<const TStromSprite*>(&engine.MoveOrder(i));
        if (!o || !Live(*o)) continue;
        const double gap = plane->Y - (o->Y + o->Height);
        const bool across =
            o->X + o->Width > plane->X - kWayMargin && o->X < plane->X + plane->Width + kWayMargin;
        // Ahead of the nose and near enough to matter, or already beside the plane.
        if (!across || gap > kLookAhead || o->Y > plane->Y + plane->Height) continue;
        if (!v.Threat || gap < v.ThreatGap) {
            v.Threat = true;
            v.ThreatGap = gap;
            v.ThreatX = o->X + o->Width / 2.0;
        }
    }
    return v;
}

InputStates ReactivePilot::Next(const TFormek& formek) {
    seen_.push_back(Look(formek));
    InputStates hold;
    if (static_cast<int>(seen_.size()) <= delay_) return hold;
    const Sight v = seen_.front();
    seen_.pop_front();
    if (!v.Flying) return hold;
    hold[StateDown] = true;  // low, where the most of what comes is in sight
    const double centre = v.PlaneX + v.PlaneWidth / 2;
    if (v.Threat) {
        // Away from it, unless the edge on that side is too near: then round it the other way.
        bool right = v.ThreatX < centre;
        if (right && v.PlaneX > kRightLimit - kEdgeRoom) right = false;
        if (!right && v.PlaneX < kEdgeRoom) right = true;
        hold[right ? StateRight : StateLeft] = true;
    } else if (centre < kSurfaceWidth / 2.0 - kMiddleSlack) {
        hold[StateRight] = true;
    } else if (centre > kSurfaceWidth / 2.0 + kMiddleSlack) {
        hold[StateLeft] = true;
    }
    return hold;
}

Flight FlyMission(const Assists& assists, std::uint32_t seed, long long maxTicks) {
    HeadlessDisplay display;
    display.KeepFrames = false;
    HeadlessAudio audio;
    HeadlessInput input;
    Options options;
    options.AssistHealth = assists.StartHealth;
    options.AssistGentle = assists.Gentle;
    options.AssistInvincible = assists.Invincible;
    options.AssistRefill = assists.Refill;
    options.Speed = assists.Speed;
    TFormek formek(display, &audio, input, PacedTickRate(options));
    formek.Seed = seed;
    auto report = [](const std::string& e) { std::cerr << "brizolan_pilot: " << e << "\n"; };
    formek.OnError = report;
    Session session(formek, options);
    Flight f;
    if (!session.Start(report, 1)) return f;
    // A slower game gives a person more ticks: the reaction time stays 200 ms of real time.
    const int lag = DefaultLag(options);
    ReactivePilot pilot(std::max(1, 200 / lag));
    const GameState& s = formek.Game.State;
    long long reading = 0;
    for (; f.Ticks < maxTicks && !formek.Closed(); ++f.Ticks) {
        if (s.Screen == ScreenLanding) f.Landed = true;
        if (s.Crashed) f.Crashed = true;
        if (f.Landed || f.Crashed) break;
        if (s.Screen == ScreenStory || s.Screen == ScreenLevelDone) {
            if (++reading >= kReadingTicks) {
                session.Key(vk::Return);
                reading = 0;
            }
        }
        const InputStates hold = pilot.Next(formek);
        input.Held.clear();
        for (int st : {StateUp, StateDown, StateLeft, StateRight})
            if (hold[st]) input.Held.insert(KeyForState(st));
        audio.Advance(static_cast<std::uint64_t>(lag) * 1000);
        session.Tick(lag);
    }
    f.Level = s.Level;
    f.Health = s.Health;
    return f;
}

}  // namespace brizolan::pilot
