#pragma once
// Owners for SDL's objects: each is freed by its own SDL function when its owner goes.
#include <SDL.h>

#include <memory>
#include <utility>

namespace brizolan {

template <auto Free>
struct SdlFree {
    template <typename T>
    void operator()(T* p) const {
        Free(p);
    }
};

using WindowPtr = std::unique_ptr<SDL_Window, SdlFree<SDL_DestroyWindow>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlFree<SDL_DestroyRenderer>>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlFree<SDL_DestroyTexture>>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlFree<SDL_FreeSurface>>;
using ControllerPtr = std::unique_ptr<SDL_GameController, SdlFree<SDL_GameControllerClose>>;
using JoystickPtr = std::unique_ptr<SDL_Joystick, SdlFree<SDL_JoystickClose>>;

// One SDL subsystem, started for the owner's lifetime; Ok() says whether it came up.
class SdlSubsystem {
  public:
    explicit SdlSubsystem(Uint32 flags) : flags_(SDL_InitSubSystem(flags) == 0 ? flags : 0) {}
    ~SdlSubsystem() {
        if (flags_) SDL_QuitSubSystem(flags_);
    }
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;
    bool Ok() const { return flags_ != 0; }

  private:
    Uint32 flags_;
};

// An opened audio device (SDL names those by number, not by pointer).
class AudioDeviceId {
  public:
    explicit AudioDeviceId(SDL_AudioDeviceID id) : id_(id) {}
    ~AudioDeviceId() {
        if (id_) SDL_CloseAudioDevice(id_);
    }
    AudioDeviceId(AudioDeviceId&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    AudioDeviceId& operator=(AudioDeviceId&& other) noexcept {
        std::swap(id_, other.id_);
        return *this;
    }
    SDL_AudioDeviceID Get() const { return id_; }

  private:
    SDL_AudioDeviceID id_;
};

// Holds the audio callback off for the lifetime of the lock.
class AudioLock {
  public:
    explicit AudioLock(SDL_AudioDeviceID id) : id_(id) { SDL_LockAudioDevice(id_); }
    ~AudioLock() { SDL_UnlockAudioDevice(id_); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;

  private:
    SDL_AudioDeviceID id_;
};

}  // namespace brizolan
