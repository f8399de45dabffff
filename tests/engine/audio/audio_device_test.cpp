#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "engine/audio/audio_source.h"
#include "engine/common/log.h"
#include "engine/scene/scene.h"

using namespace engine;
using audio_testing::AudioTest;

namespace {

class AudioDeviceTest : public AudioTest {
protected:
    // Back to the dummy device for the tests that follow.
    void TearDown() override {
        AudioDevice::Get().Open();
        AudioTest::TearDown();
    }
};

TEST_F(AudioDeviceTest, OpensTheDummyDriverWhenTheFirstChoiceFails) {
    LogCapture log;
    EXPECT_EQ(AudioDevice::Get().Open({"no-such-driver", "dummy"}), AudioMode::Device);
    EXPECT_EQ(AudioDevice::Get().driver(), "dummy");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no-such-driver"));
}

TEST_F(AudioDeviceTest, WithNoDriverAtAllTheGameRunsSilentButEverythingIsObservable) {
    LogCapture log;
    EXPECT_EQ(AudioDevice::Get().Open({"no-such-driver", "no-other-driver"}), AudioMode::Silent);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "runs silent"));
    EXPECT_EQ(AudioDevice::Get().AcquireChannel(), -1);

    // Clips still load (from WAV, by SDL alone) and keep their length.
    auto clip = MakeClip("Sounds/quiet", 0.1);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.1, 1e-3);
    EXPECT_EQ(clip->frequency(), 22050);

    Scene scene;
    auto* s = scene.CreateObject("Speaker")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = clip;
    s->Play();
    s->PlayOneShot(clip);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->channelsHeld(), 0);
    for (int i = 0; i < 8; ++i) scene.Frame(0.02f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioEvents::Count(AudioAction::End, "quiet"), 2);

    Music::Play(clip, 0.5f, true);
    Music::Pause();
    EXPECT_TRUE(Music::isPaused());
    EXPECT_FALSE(Music::deviceStreaming());
}

TEST_F(AudioDeviceTest, ClipsLoadedWhileSilentPlayOnceADeviceOpens) {
    AudioDevice::Get().Open({"no-such-driver"});
    auto clip = MakeClip("Sounds/later", 0.1);
    ASSERT_TRUE(clip);
    AudioDevice::Get().Open();
    Scene scene;
    auto* s = scene.CreateObject("Speaker")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = clip;
    s->Play();
    EXPECT_EQ(s->channelsHeld(), 1);  // converted from 22050 Hz mono to the device format
}

}  // namespace
