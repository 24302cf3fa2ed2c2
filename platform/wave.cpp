/*
 * Keeps a list of named sounds and plays them through an audio device that may be absent. Records
 * are decoded into items, which the list owns, while a name map points into them for lookup. Each
 * item carries the device's numbers for its wave and voices, so those numbers are renewed when the
 * device changes and dropped together with the items when the list is cleared.
 */
#include "platform/wave.h"

#include <algorithm>

#include "platform/data_file.h"
#include "platform/error.h"

namespace brizolan {

void TDXWaveList::SetDevice(AudioDevice* device) {
    device_ = device;
    for (auto& item : items_) {
        // Voice and wave numbers mean something only to the device that gave them, so they are
        // forgotten before the sound is added to the new one.
        item->LoopVoice = -1;
        item->Voices.clear();
        item->DeviceWave = -1;
        if (device_) Attach(*item);
    }
}

void TDXWaveList::Attach(TWaveCollectionItem& item) {
    item.DeviceWave = device_->AddWave(item.Sound);
}

namespace {

std::unique_ptr<TWaveCollectionItem> MakeWaveItem(const SoundRecord& record) {
    auto item = std::make_unique<TWaveCollectionItem>();
    item->Name = record.Name;
    item->Sound = DecodeWav(record.Wav);
    item->Looped = record.Looped;
    item->MaxPlayingCount = record.MaxPlayingCount;
    item->Frequency = record.Frequency;
    item->Pan = record.Pan;
    item->Volume = record.Volume;
    return item;
}

}  // namespace

void TDXWaveList::LoadDataFile(const std::string& fileName) {
    std::vector<std::unique_ptr<TWaveCollectionItem>> loaded;
    try {
        for (const SoundRecord& record :
             ParseSoundFile(ReadDataFile(fileName, DataFileKind::Sounds)))
            loaded.push_back(MakeWaveItem(record));
    } catch (const GameError& e) {
        throw NamingTheFile(e, fileName);
    }
    // Reached only once every record has been decoded, so a file that fails with an exception
    // leaves the old sounds in place.
    Clear();
    for (auto& item : loaded) Insert(std::move(item));
}

void TDXWaveList::Add(const SoundRecord& record) {
    Insert(MakeWaveItem(record));
}

void TDXWaveList::Insert(std::unique_ptr<TWaveCollectionItem> item) {
    if (device_) Attach(*item);
    // For a repeated name the lookup turns to the newer item; the earlier one stays in the list
    // and still counts.
    byName_.insert_or_assign(item->Name, item.get());
    items_.push_back(std::move(item));
}

// References obtained from FindSound dangle after this.
void TDXWaveList::Clear() {
    byName_.clear();
    items_.clear();
    if (device_) device_->Reset();
}

TWaveCollectionItem& TDXWaveList::FindSound(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) throw GameError("Wave '" + std::string(name) + "' not found");
    return *it->second;
}

void TDXWaveList::PlaySound(TWaveCollectionItem& item) {
    if (OnSoundCall) OnSoundCall("play", item.Name);
    if (!device_) return;
    if (item.Looped) {
        if (item.LoopVoice < 0) item.LoopVoice = device_->AddVoice(item.DeviceWave);
        device_->Play(item.LoopVoice, true, item.Frequency, item.Pan, item.Volume);
        return;
    }
    auto idle = std::find_if(item.Voices.begin(), item.Voices.end(),
                             [&](int v) { return !device_->Playing(v); });
    int voice;
    if (idle != item.Voices.end()) {
        voice = *idle;
    } else if (item.MaxPlayingCount == 0 ||
               static_cast<int>(item.Voices.size()) < item.MaxPlayingCount) {
        voice = device_->AddVoice(item.DeviceWave);
        item.Voices.push_back(voice);
    } else {
        // At the limit: the oldest voice is taken over and becomes the newest.
        voice = item.Voices.front();
        // With a limit of 3 and voices 4, 5, 6 all playing, voice 4 is reused and the order
        // becomes 5, 6, 4.
        std::rotate(item.Voices.begin(), item.Voices.begin() + 1, item.Voices.end());
    }
    device_->Play(voice, false, item.Frequency, item.Pan, item.Volume);
}

void TDXWaveList::StopSound(TWaveCollectionItem& item) {
    if (OnSoundCall) OnSoundCall("stop", item.Name);
    if (!device_) return;
    if (item.LoopVoice >= 0) device_->Stop(item.LoopVoice);
    // The voices stay listed, so a later play can reuse them.
    for (int v : item.Voices) device_->Stop(v);
}

}  // namespace brizolan
