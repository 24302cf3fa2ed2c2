// The wave list on the headless sound device: which voice each play takes, looping, stopping,
// the lookup by name, and the silence when there is no device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data_file.h"
#include "platform/error.h"
#include "platform/headless/headless.h"
#include "platform/wave.h"
#include "support/error_message.h"

namespace brizolan::testing {

namespace {

// A sound of 100 ms (100 samples at 1000 Hz).
SoundRecord Sound(const std::string& name, bool looped, int maxPlaying) {
    Wave wave;
    wave.Rate = 1000;
    wave.Channels = 1;
    // A constant non-zero level: the tests count voices and time, so only the length of the sound
    // matters.
    wave.Samples.assign(100, 1000);
    // The three zeros are the frequency, pan and volume; a test that cares about them sets them on
    // the returned record.
    return {name, looped, maxPlaying, 0, 0, 0, EncodeWav(wave)};
}

// The voice of every play the device was asked for, in order.
std::vector<int> PlayedVoices(const HeadlessAudio& audio) {
    // The device keeps calls only while RecordCalls is on, so a test must switch it on before its
    // first play or this list stays empty.
    std::vector<int> voices;
    for (const auto& call : audio.Calls)
        if (call.What == "play") voices.push_back(call.Voice);
    return voices;
}

}  // namespace

TEST(WaveList, AOneShotSoundTakesAnIdleVoiceElseANewOneElseTheOldest) {
    struct Case {
        int MaxPlaying;
        std::string Steps;  // 'p' play, 'w' wait 60 ms, 'e' wait until everything has ended
        std::vector<int> Voices;
        int VoiceCount, Playing;
    };
    // With a limit of 2, a third play finds voices 0 and 1 busy and takes 0, the older; a fourth
    // then takes 1. A limit of 0 means none, so three plays get three voices. In "pwpwp" the last
    // play comes at 120 ms: voice 0 ended at 100 ms and is used again, though the limit of 3 would
    // allow a new one, while voice 1, started at 60 ms, still sounds.
    const Case cases[] = {
        {2, "ppp", {0, 1, 0}, 2, 2},   {2, "pppp", {0, 1, 0, 1}, 2, 2},
        {0, "ppp", {0, 1, 2}, 3, 3},   {1, "pp", {0, 0}, 1, 1},
        {2, "pep", {0, 0}, 1, 1},      {2, "ppep", {0, 1, 0}, 2, 1},
        {3, "pwpwp", {0, 1, 0}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at most " << c.MaxPlaying << ": " << c.Steps);
        // A fresh device and list for each case, so that voice numbers start from 0 again.
        HeadlessAudio audio;
        audio.RecordCalls = true;
        TDXWaveList list;
        list.SetDevice(&audio);
        list.Add(Sound("husa", false, c.MaxPlaying));
        TWaveCollectionItem& husa = list.FindSound("husa");
        for (char step : c.Steps) {
            if (step == 'p') list.PlaySound(husa);
            // Advance takes microseconds. One wait leaves a 100 ms sound playing; two end it.
            if (step == 'w') audio.Advance(60'000);
            if (step == 'e') audio.Advance(1'000'000);
        }
        EXPECT_EQ(PlayedVoices(audio), c.Voices);
        // Idle voices count here too: "ppep" ends with two voices, of which one is playing.
        EXPECT_EQ(audio.VoiceCount(), c.VoiceCount);
        EXPECT_EQ(audio.PlayingCount(), c.Playing);
    }
}

TEST(WaveList, ALoopedSoundPlaysOnOneVoiceAndRestartsWhenPlayedAgain) {
    HeadlessAudio audio;
    audio.RecordCalls = true;
    TDXWaveList list;
    list.SetDevice(&audio);
    // The 0 that gives a one-shot sound voices without limit does not give a looped one a second
    // voice.
    list.Add(Sound("motor", true, 0));
    TWaveCollectionItem& motor = list.FindSound("motor");
    list.PlaySound(motor);
    audio.Advance(50'000);
    list.PlaySound(motor);  // from the beginning again, on the same voice
    audio.Advance(5'000'000);
    EXPECT_EQ(PlayedVoices(audio), (std::vector<int>{0, 0}));
    EXPECT_EQ(audio.VoiceCount(), 1);
    EXPECT_EQ(audio.PlayingCount(), 1);  // long past its length: it loops
    list.StopSound(motor);
    EXPECT_EQ(audio.PlayingCount(), 0);
    // A stopped loop keeps its voice, so playing it again must not create another.
    list.PlaySound(motor);
    EXPECT_EQ(audio.VoiceCount(), 1);
    EXPECT_EQ(audio.PlayingCount(), 1);
}

TEST(WaveList, StopSoundStopsEveryVoiceOfTheItemAndNoOther) {
    HeadlessAudio audio;
    audio.RecordCalls = true;
    TDXWaveList list;
    list.SetDevice(&audio);
    list.Add(Sound("husa", false, 0));
    list.Add(Sound("motor", true, 0));
    // Both references are taken after the last Add, so the test does not depend on whether adding
    // moves the items.
    TWaveCollectionItem &husa = list.FindSound("husa"), &motor = list.FindSound("motor");
    list.StopSound(husa);  // never played: nothing to stop
    EXPECT_TRUE(audio.Calls.empty());
    list.PlaySound(husa);
    list.PlaySound(husa);
    list.PlaySound(motor);
    // Drops the three plays, so that the comparison below sees the stops alone.
    audio.Calls.clear();
    list.StopSound(husa);
    EXPECT_EQ(audio.Calls, (std::vector<HeadlessAudio::Call>{{"stop", 0}, {"stop", 1}}));
    EXPECT_EQ(audio.PlayingCount(), 1);  // the motor plays on
    audio.RecordCalls = false;  // as the program runs it: nothing is kept for hours of play
    list.PlaySound(husa);
    list.StopSound(motor);
    // Still the two stops from before: the play and the stop just made left no record.
    EXPECT_EQ(audio.Calls.size(), 2u);
}

TEST(WaveList, PlaysWithTheItemsFrequencyPanAndVolume) {
    struct Settings : HeadlessAudio {
        void Play(int voice, bool looped, int frequency, int pan, int volume) override {
            // Logs the looped flag last, unlike the parameter order, then passes the call on so
            // that the device still plays.
            played.push_back({frequency, pan, volume, looped ? 1 : 0});
            HeadlessAudio::Play(voice, looped, frequency, pan, volume);
        }
        std::vector<std::vector<int>> played;
    } audio;
    TDXWaveList list;
    list.SetDevice(&audio);
    SoundRecord once = Sound("vybuch", false, 1), loop = Sound("motor", true, 0);
    once.Frequency = 11025;
    once.Pan = -2500;
    once.Volume = -600;
    loop.Frequency = 44100;
    // Volume stays 0, as the second expected row shows. The other values all differ, so swapped
    // arguments would be noticed.
    loop.Pan = 10000;
    list.Add(once);
    list.Add(loop);
    list.PlaySound(list.FindSound("vybuch"));
    list.PlaySound(list.FindSound("motor"));
    EXPECT_EQ(audio.played,
              (std::vector<std::vector<int>>{{11025, -2500, -600, 0}, {44100, 10000, 0, 1}}));
}

TEST(WaveList, WithoutASoundDevicePlayingAndStoppingDoNothing) {
    TDXWaveList list;
    list.Add(Sound("motor", true, 0));
    list.Add(Sound("husa", false, 2));
    EXPECT_FALSE(list.SoundAvailable());
    EXPECT_EQ(list.Count(), 2u);  // the list is filled all the same
    for (const char* name : {"motor", "husa"}) {
        TWaveCollectionItem& item = list.FindSound(name);
        EXPECT_NO_THROW(list.PlaySound(item));
        // A second play, since the first must not leave behind a voice that this one would try to
        // restart or reuse.
        EXPECT_NO_THROW(list.PlaySound(item));
        EXPECT_NO_THROW(list.StopSound(item));
        EXPECT_EQ(item.LoopVoice, -1);
        EXPECT_TRUE(item.Voices.empty());
    }
}

TEST(WaveList, FindsNamesWithoutRegardToCaseAndTheLastLoadedWins) {
    TDXWaveList list;
    list.Add(Sound("Husa", false, 2));
    list.Add(Sound("motor", true, 0));
    // Differs from item 0 only in case, so both spellings now lead to item 2, and item 0 is
    // reached by its index alone.
    list.Add(Sound("HUSA", true, 0));
    struct Case {
        const char* Name;
        int Item;  // -1: not found
    };
    // "motor_ponarazu" begins with a loaded name: a matching prefix is not enough.
    for (const Case& c : {Case{"husa", 2}, Case{"Husa", 2}, Case{"MOTOR", 1},
                          Case{"motor_ponarazu", -1}, Case{"", -1}}) {
        SCOPED_TRACE(c.Name);
        // Compares addresses, because the names of items 0 and 2 are equal but for case. A failed
        // lookup must quote the name as it was asked for.
        if (c.Item >= 0)
            EXPECT_EQ(&list.FindSound(c.Name), &list.Item(c.Item));
        else
            EXPECT_EQ(ErrorMessage([&] { list.FindSound(c.Name); }),
                      "Wave '" + std::string(c.Name) + "' not found");
    }
}

}  // namespace brizolan::testing
