#pragma once
// The wave list and its items: named sounds, looped or one-shot, played on the sound device.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/codec.h"
#include "platform/names.h"

namespace brizolan {

struct SoundRecord;

class TWaveCollectionItem {
  public:
    std::string Name;
    Wave Sound;
    bool Looped = false;
    int MaxPlayingCount = 0;  // one-shot voices at once; 0 for no limit
    int Frequency = 0, Pan = 0, Volume = 0;

    // Voices on the device: the looping one, and the one-shot ones oldest first.
    int LoopVoice = -1;
    std::vector<int> Voices;
    int DeviceWave = -1;
};

class TDXWaveList {
  public:
    // The device, or none when sound is unavailable: then playing and stopping do nothing.
    void SetDevice(AudioDevice* device);
    bool SoundAvailable() const { return device_ != nullptr; }

    // As the picture list's: "Cannot open file %s", "Invalid stream format in %s".
    void LoadDataFile(const std::string& fileName);
    void Add(const SoundRecord& record);
    void Clear();

    // Throws GameError "Wave '%s' not found".
    TWaveCollectionItem& FindSound(std::string_view name) const;

    // A looped item restarts from the beginning on its own voice; a one-shot item takes the
    // first idle voice, else a new one while under MaxPlayingCount, else the oldest.
    void PlaySound(TWaveCollectionItem& item);
    // Stops the looping voice and every one-shot voice of the item.
    void StopSound(TWaveCollectionItem& item);

    // Told of every play and stop the game asks for, sound or none (for traces).
    std::function<void(const char* verb, const std::string& name)> OnSoundCall;

    std::size_t Count() const { return items_.size(); }
    TWaveCollectionItem& Item(std::size_t i) const { return *items_[i]; }

  private:
    void Attach(TWaveCollectionItem& item);
    void Insert(std::unique_ptr<TWaveCollectionItem> item);
    std::vector<std::unique_ptr<TWaveCollectionItem>> items_;
    NameMap<TWaveCollectionItem> byName_;
    AudioDevice* device_ = nullptr;
};

}  // namespace brizolan
