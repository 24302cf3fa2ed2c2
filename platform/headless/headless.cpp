/*
 * Stands in for a screen and a sound device without either. Presented frames are counted and, if
 * wanted, kept; sounds exist only as lengths and end times on a clock that Advance moves. Waves
 * and voices are named by their index in order of adding, so a wave is added before a voice on it
 * is played.
 */
#include "platform/headless/headless.h"

#include <algorithm>

#include "platform/error.h"

namespace brizolan {

void HeadlessDisplay::Open(int width, int height) {
    if (FailOpen) throw GameError(DisplayModeError(width, height, 16));
}

bool HeadlessDisplay::Lost() {
    bool lost = LoseNext;
    LoseNext = false;
    return lost;
}

void HeadlessDisplay::Present(Surface& surface) {
    ++Presents;
    if (!KeepFrames) return;
    if (LastFrame && LastFrame->Width() == surface.Width() &&
        LastFrame->Height() == surface.Height())
        LastFrame->Swap(surface);
    else
        LastFrame = surface;
}

int HeadlessAudio::AddWave(const Wave& wave) {
    // A rate of zero or less counts as 1, which keeps the division valid. 44100 frames at 22050
    // give 2000000 microseconds.
    const int rate = wave.Rate > 0 ? wave.Rate : 1;
    waveLengthsUs_.push_back(static_cast<std::uint64_t>(wave.FrameCount()) * 1000000 / rate);
    return static_cast<int>(waveLengthsUs_.size()) - 1;
}

int HeadlessAudio::AddVoice(int wave) {
    voices_.push_back({wave});
    return static_cast<int>(voices_.size()) - 1;
}

// A one-shot voice plays for the wave's length at its own rate; the settings only matter
// to a device that makes sound.
void HeadlessAudio::Play(int voice, bool looped, int, int, int) {
    Voice& v = voices_.at(voice);
    const std::uint64_t length = waveLengthsUs_.at(v.Wave);
    v.Playing = true;
    v.Looped = looped;
    // At least one microsecond, so that even an empty wave counts as playing until the clock
    // moves.
    v.EndsUs = nowUs_ + std::max<std::uint64_t>(length, 1);
    if (RecordCalls) Calls.push_back({"play", voice});
}

void HeadlessAudio::Stop(int voice) {
    voices_.at(voice).Playing = false;
    if (RecordCalls) Calls.push_back({"stop", voice});
}

bool HeadlessAudio::Playing(int voice) const {
    const Voice& v = voices_.at(voice);
    return v.Playing && (v.Looped || nowUs_ < v.EndsUs);
}

// Earlier wave and voice indices become invalid; the clock and the recorded calls are kept.
void HeadlessAudio::Reset() {
    waveLengthsUs_.clear();
    voices_.clear();
}

void HeadlessAudio::Advance(std::uint64_t us) {
    nowUs_ += us;
}

int HeadlessAudio::PlayingCount() const {
    int n = 0;
    for (int i = 0; i < VoiceCount(); ++i) n += Playing(i) ? 1 : 0;
    return n;
}

}  // namespace brizolan
