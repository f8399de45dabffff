/*
 * Checks music playback on two levels: the state reported to the game and whether the device is
 * really streaming. Tests advance a scene in 0.02 s steps, then read the static Music state and
 * the shared event log, which the base fixture stops and clears around each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "engine/audio/audio_system.h"
#include "engine/scene/scene.h"

using namespace engine;
using audio_testing::AudioTest;
using ::testing::ElementsAre;

namespace {

class MusicTest : public AudioTest {
protected:
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(0.02f);
    }
    Scene scene;
};

TEST_F(MusicTest, PauseResumeAndStopAreObservedOnTheMixerAndInTheLog) {
    auto track = MakeClip("Sounds/Musics/loop", 0.1);
    ASSERT_TRUE(track);
    AudioSystem::For(scene);
    Music::Play(track, 0.5f);
    EXPECT_TRUE(Music::isPlaying());
    EXPECT_TRUE(Music::deviceStreaming());
    // 0.2 s pass against a 0.1 s clip, so a track that did not loop would have ended by now.
    Run(10);  // two passes of a looping track
    EXPECT_TRUE(Music::isPlaying());

    Music::Pause();
    EXPECT_FALSE(Music::isPlaying());
    EXPECT_TRUE(Music::isPaused());
    EXPECT_FALSE(Music::deviceStreaming());  // though the mixer still counts it as playing
    Music::Resume();
    EXPECT_TRUE(Music::deviceStreaming());
    Music::SetVolume(0.2f);
    EXPECT_FLOAT_EQ(Music::volume(), 0.2f);
    Music::Stop();
    EXPECT_FALSE(Music::isPlaying());
    EXPECT_FALSE(Music::deviceStreaming());
    Music::Pause();  // nothing on the channel: nothing happens

    // The match is exact and ordered, so the volume change and the Pause after Stop must leave no
    // entry.
    std::vector<std::string> seen;
    for (auto& e : AudioEvents::Log()) seen.push_back(std::string(AudioActionName(e.action)) + " " + e.source);
    EXPECT_THAT(seen, ElementsAre("Play Music", "Pause Music", "UnPause Music", "Stop Music"));
}

TEST_F(MusicTest, ATrackPlayedOnceEndsAndTheApplicationPauseHoldsIt) {
    auto track = MakeClip("Sounds/Musics/jingle", 0.1);
    ASSERT_TRUE(track);
    AudioSystem::For(scene);
    Music::Play(track, 1.0f, false);
    // Only 0.04 s of the 0.1 s track play before the pause. The 0.4 s spent paused must not count;
    // the last 0.08 s make 0.12 s, past the end.
    Run(2);
    scene.Pause(true);
    Run(20);
    // Unlike Music::Pause, a scene pause leaves isPlaying true.
    EXPECT_TRUE(Music::isPlaying());
    EXPECT_FALSE(Music::deviceStreaming());
    scene.Pause(false);
    EXPECT_TRUE(Music::deviceStreaming());
    Run(4);
    EXPECT_FALSE(Music::isPlaying());
    EXPECT_EQ(AudioEvents::Count(AudioAction::End, "jingle"), 1);
}

TEST_F(MusicTest, ATrackThatCannotBeStreamedIsReportedAndStillModelled) {
    PcmBuffer pcm;
    pcm.format = AudioDevice::Get().format();
    pcm.bytes.assign(4410 * pcm.format.bytesPerFrame(), 0);
    auto made = AudioClip::FromSamples("made", pcm);  // no file to stream from
    Music::Play(made);
    EXPECT_TRUE(Music::isPlaying());
    EXPECT_FALSE(Music::deviceStreaming());
    EXPECT_EQ(AudioEvents::Count(AudioAction::Play, "made"), 1);
}

}  // namespace
