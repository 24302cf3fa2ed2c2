#pragma once
// The sound device as the wave list sees it: voices that each play one wave. A backend
// mixes them (SDL) or records what was asked (headless).
#include "platform/codec.h"

namespace brizolan {

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    // Called once per sound item when the list is filled; answers the wave's handle.
    virtual int AddWave(const Wave& wave) = 0;
    // Called when an item needs another voice; answers the voice's handle.
    virtual int AddVoice(int wave) = 0;
    // Stops the voice, rewinds it and starts it with these settings (frequency 0: the
    // wave's own rate; pan -10000..10000; volume in hundredths of a decibel, -10000..0).
    virtual void Play(int voice, bool looped, int frequency, int pan, int volume) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool Playing(int voice) const = 0;
    // Drops every wave and voice (the list is filled anew).
    virtual void Reset() = 0;
    // The player's volume over the whole output, in percent; the game never calls it.
    virtual void SetOutputVolume(int /*percent*/, bool /*mute*/) {}
};

}  // namespace brizolan
