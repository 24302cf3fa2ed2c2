#include "platform/win32/win32_audio.h"

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <array>
#include <chrono>
#include <span>

namespace brizolan {

namespace {

// The mixer's own rate: waveOut converts it to the hardware's, so the mixer needs no
// resampler of its own.
constexpr int kRate = MixerSettings{}.MixRate;
// Three buffers of about 23 ms: one playing, one queued behind it, one being mixed. A shot
// is heard within two of them, and a busy machine has a buffer's time to answer.
constexpr int kBuffers = 3;
constexpr int kBufferFrames = 512;
constexpr DWORD kBufferMs = kBufferFrames * 1000 / kRate + 1;

}  // namespace

struct Win32Audio::Device {
    HWAVEOUT Out = nullptr;
    HANDLE Done = nullptr;  // signalled by the device each time it gives a buffer back
    std::array<WAVEHDR, kBuffers> Headers{};
    std::array<std::vector<std::int16_t>, kBuffers> Samples;

    ~Device() {
        if (Out) {
            waveOutReset(Out);
            for (WAVEHDR& h : Headers)
                if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(Out, &h, sizeof h);
            waveOutClose(Out);
        }
        if (Done) CloseHandle(Done);
    }
};

Win32Audio::Win32Audio() : mixer_(kRate), device_(std::make_unique<Device>()) {}

std::unique_ptr<Win32Audio> Win32Audio::Open() {
    std::unique_ptr<Win32Audio> audio(new Win32Audio());
    Device& d = *audio->device_;
    d.Done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!d.Done) return nullptr;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = kRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = format.nChannels * format.wBitsPerSample / 8;
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    if (waveOutOpen(&d.Out, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(d.Done), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        d.Out = nullptr;
        return nullptr;
    }
    for (int i = 0; i < kBuffers; ++i) {
        d.Samples[i].assign(kBufferFrames * 2, 0);
        WAVEHDR& h = d.Headers[i];
        h.lpData = reinterpret_cast<LPSTR>(d.Samples[i].data());
        h.dwBufferLength = static_cast<DWORD>(d.Samples[i].size() * sizeof(std::int16_t));
        if (waveOutPrepareHeader(d.Out, &h, sizeof h) != MMSYSERR_NOERROR) return nullptr;
        h.dwFlags |= WHDR_DONE;  // free for the first mixing
    }
    try {
        audio->feeder_ = std::thread([a = audio.get()] { a->Feed(); });
    } catch (const std::system_error&) {
        return nullptr;
    }
    return audio;
}

Win32Audio::~Win32Audio() {
    if (feeder_.joinable()) {
        std::uint64_t before = 0;
        {
            std::lock_guard guard(lock_);
            mixer_.StopAll();
            before = fed_.load();
        }
        // One more buffer holds the fades; waited for no longer than two buffers' time.
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * kBufferMs);
        while (fed_.load() == before && std::chrono::steady_clock::now() < until) Sleep(1);
        stopping_ = true;
        SetEvent(device_->Done);
        feeder_.join();
    }
    device_.reset();
}

void Win32Audio::Feed() {
    Device& d = *device_;
    while (!stopping_) {
        for (WAVEHDR& h : d.Headers) {
            if (!(h.dwFlags & WHDR_DONE)) continue;
            {
                std::lock_guard guard(lock_);
                mixer_.Mix({reinterpret_cast<std::int16_t*>(h.lpData),
                            h.dwBufferLength / sizeof(std::int16_t)});
            }
            h.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
            waveOutWrite(d.Out, &h, sizeof h);
            fed_.fetch_add(1);
        }
        WaitForSingleObject(d.Done, kBufferMs * 4);
    }
}

int Win32Audio::AddWave(const Wave& wave) {
    Wave copy = wave;  // copied outside the lock: the feeder waits only for the move in
    std::lock_guard guard(lock_);
    return mixer_.AddWave(std::move(copy));
}

int Win32Audio::AddVoice(int wave) {
    std::lock_guard guard(lock_);
    return mixer_.AddVoice(wave);
}

void Win32Audio::Play(int voice, bool looped, int frequency, int pan, int volume) {
    std::lock_guard guard(lock_);
    mixer_.Play(voice, looped, frequency, pan, volume);
}

void Win32Audio::Stop(int voice) {
    std::lock_guard guard(lock_);
    mixer_.Stop(voice);
}

bool Win32Audio::Playing(int voice) const {
    std::lock_guard guard(lock_);
    return mixer_.Playing(voice);
}

void Win32Audio::Reset() {
    std::lock_guard guard(lock_);
    mixer_.Reset();
}

void Win32Audio::SetOutputVolume(int percent, bool mute) {
    std::lock_guard guard(lock_);
    mixer_.SetOutputGain(OutputGain(percent, mute));
}

}  // namespace brizolan
