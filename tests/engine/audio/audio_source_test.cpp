#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "audio_test_support.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_preparer.h"
#include "engine/common/log.h"
#include "engine/scene/scene.h"

using namespace engine;
using audio_testing::AudioTest;
using ::testing::ElementsAre;

namespace {

constexpr float kFrame = 0.02f;

class AudioSourceTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        tone = MakeClip("Sounds/tone", 0.2);
        blip = MakeClip("Sounds/blip", 0.1);
        ASSERT_TRUE(tone && blip);
    }
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, bool loop = false, bool playOnAwake = false) {
        auto root = std::make_unique<SceneObject>("Speaker");
        auto* s = root->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->loop = loop;
        s->playOnAwake = playOnAwake;
        scene.Adopt(std::move(root));
        return s;
    }
    void Run(double seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) scene.Frame(kFrame);
    }
    // "Action clip" for each logged event.
    static std::vector<std::string> Actions() {
        std::vector<std::string> out;
        for (auto& e : AudioEvents::Log()) out.push_back(std::string(AudioActionName(e.action)) + " " + e.clip);
        return out;
    }

    Scene scene;
    std::shared_ptr<AudioClip> tone, blip;
};

TEST_F(AudioSourceTest, PlayOnAwakeStartsAndTheClipEndsAfterItsLength) {
    AudioSource* s = MakeSource(tone, false, true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->channelsHeld(), 1);  // the dummy device mixes it
    ASSERT_EQ(AudioEvents::Log().size(), 1u);
    EXPECT_EQ(ToString(AudioEvents::Log()[0]), "Play tone vol=1 pitch=1 on Speaker at 0");
    Run(0.18);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.16, 1e-6);  // the frame that started it does not count
    Run(0.06);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->channelsHeld(), 0);
    EXPECT_THAT(Actions(), ElementsAre("Play tone", "End tone"));
}

TEST_F(AudioSourceTest, LoopingSourceStillPlaysAfterItsClipLength) {
    AudioSource* s = MakeSource(tone, true);
    s->Play();
    ASSERT_TRUE(AudioEvents::Log()[0].loop);
    Run(0.5);  // two and a half passes
    EXPECT_TRUE(s->isPlaying());
    // One pass of the device copy may differ from 0.2 s by a few resampled frames.
    EXPECT_NEAR(s->time(), std::fmod(0.48, 0.2), 1e-3);
    EXPECT_EQ(AudioEvents::Count(AudioAction::End), 0);
    // Turning the loop off lets the current pass finish.
    s->loop = false;
    Run(0.2);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioEvents::Count(AudioAction::End, "tone"), 1);
}

TEST_F(AudioSourceTest, PitchShortensPlaybackAndIsReported) {
    AudioSource* s = MakeSource(tone);
    s->pitch = 2.0f;
    s->Play();
    EXPECT_FLOAT_EQ(AudioEvents::Log()[0].pitch, 2.0f);
    Run(0.14);  // 0.1 s of sound at double speed, the starting frame and a margin
    EXPECT_FALSE(s->isPlaying());

    // Changing the pitch while it plays keeps the place in the clip.
    s->pitch = 1.0f;
    s->Play();
    Run(0.06);  // 0.04 s into the clip
    s->pitch = 0.5f;
    scene.Frame(kFrame);
    EXPECT_NEAR(s->time(), 0.04 + 0.01, 1e-6);
    EXPECT_TRUE(s->isPlaying());
}

// A pitch that follows the game (an engine hum) must not convert the clip on the frame: the
// channel keeps the copy it has until the worker has made the new one.
TEST_F(AudioSourceTest, ANewPitchIsMadeOffTheFrameAndHeardOnceReady) {
    AudioSource* s = MakeSource(tone, true);
    s->Play();
    ASSERT_EQ(s->channelsHeld(), 1);
    Run(0.06);
    s->pitch = 1.5f;
    scene.Frame(kFrame);
    EXPECT_EQ(tone->cachedCopies(), 0u);  // nothing converted on this thread
    EXPECT_EQ(s->channelsHeld(), 1);  // still heard, at the old pitch
    EXPECT_NEAR(s->time(), 0.04 + 0.03, 1e-6);  // the voice's own time follows the new pitch at once
    ClipPreparer::Get().WaitIdle();
    scene.Frame(kFrame);
    EXPECT_EQ(tone->cachedCopies(), 1u);  // picked up on the next frame
    EXPECT_EQ(s->channelsHeld(), 1);
    EXPECT_TRUE(s->isPlaying());
}

// A loop whose pitch changes carries on from the same point of its clip: the channel plays one
// whole pass from there (the clip's samples from that point, then from its start), taken from a
// copy made off the frame.
TEST_F(AudioSourceTest, ALoopWhosePitchChangesCarriesOnFromTheSamePoint) {
    const AudioFormat& format = AudioDevice::Get().format();
    ASSERT_EQ(format.format, 0x8010) << "the test writes signed 16-bit samples";
    // Every frame of the clip holds its own number: where the channel starts says where it is.
    PcmBuffer ramp;
    ramp.format = format;
    const size_t frames = static_cast<size_t>(format.frequency / 5);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < format.channels; ++c) {
            const int16_t v = static_cast<int16_t>(i);
            ramp.bytes.push_back(static_cast<uint8_t>(v & 0xFF));
            ramp.bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        }
    auto clip = AudioClip::FromSamples("ramp", ramp);
    AudioSource* s = MakeSource(clip, true);
    s->pitch = 1.5f;
    s->Play();
    ClipPreparer::Get().WaitIdle();
    Run(0.1);
    s->pitch = 1.0f;
    scene.Frame(kFrame);
    ClipPreparer::Get().WaitIdle();
    const double heardAt = s->time();
    scene.Frame(kFrame);
    int sounding = -1;
    for (int ch = 0; ch < 32 && sounding < 0; ++ch)
        if (AudioDevice::Get().ChannelSounding(ch)) sounding = ch;
    ASSERT_GE(sounding, 0);
    auto [bytes, size] = AudioDevice::Get().ChannelSamples(sounding);
    ASSERT_EQ(size, ramp.bytes.size());  // one pass, looped
    const size_t frame = static_cast<size_t>(format.bytesPerFrame());
    const size_t start = static_cast<size_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
    EXPECT_NEAR(double(start) / format.frequency, heardAt, kFrame + 1e-3);
    EXPECT_GT(start, 0u);
    // The pass runs from that frame to the clip's end, then from its start up to that frame.
    const size_t tail = (frames - start) * frame;
    EXPECT_EQ(0, std::memcmp(bytes, ramp.bytes.data() + start * frame, tail));
    EXPECT_EQ(0, std::memcmp(bytes + tail, ramp.bytes.data(), start * frame));
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheMainClip) {
    AudioSource* s = MakeSource(tone);
    s->Play();
    s->PlayOneShot(blip, 0.5f);
    Run(0.06);
    s->PlayOneShot(blip);
    EXPECT_EQ(s->oneShotCount(), 2);
    EXPECT_EQ(s->channelsHeld(), 3);
    EXPECT_FLOAT_EQ(AudioEvents::Log()[1].volume, 0.5f);
    Run(0.08);  // the first blip is over, the second and the tone are not
    EXPECT_EQ(s->oneShotCount(), 1);
    EXPECT_TRUE(s->isPlaying());
    Run(0.1);
    EXPECT_EQ(s->oneShotCount(), 0);
    EXPECT_THAT(Actions(),
                ElementsAre("Play tone", "PlayOneShot blip", "PlayOneShot blip", "End blip", "End blip", "End tone"));
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceResumeContinuesStopEnds) {
    AudioSource* s = MakeSource(tone);
    s->Play();
    s->PlayOneShot(blip);
    Run(0.06);
    s->Pause();
    s->Pause();  // already paused: nothing new to report
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    const double held = s->time();
    Run(1.0);
    EXPECT_DOUBLE_EQ(s->time(), held);
    EXPECT_EQ(s->oneShotCount(), 1);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Run(0.04);
    EXPECT_NEAR(s->time(), held + 0.04, 1e-6);
    s->Stop();
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->channelsHeld(), 0);
    EXPECT_THAT(Actions(), ElementsAre("Play tone", "PlayOneShot blip", "Pause tone", "UnPause tone", "Stop tone"));
}

TEST_F(AudioSourceTest, DisablingOrChangingTheClipStopsIt) {
    AudioSource* s = MakeSource(tone, true);
    s->Play();
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->SetEnabled(true);  // playOnAwake is off
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    s->clip = blip;  // as the music service does to silence a channel (with null)
    scene.Frame(kFrame);
    EXPECT_FALSE(s->isPlaying());
    s->clip = nullptr;
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_THAT(Actions(), ElementsAre("Play tone", "Stop tone", "Play tone", "Stop tone"));
}

TEST_F(AudioSourceTest, ADisabledOrHiddenSourcePlaysNothing) {
    AudioSource* s = MakeSource(tone);
    LogCapture log;
    s->SetEnabled(false);
    s->Play();
    s->SetEnabled(true);
    s->gameObject()->SetActive(false);
    s->PlayOneShot(blip);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("cannot play \"blip\""));
    EXPECT_EQ(s->channelsHeld(), 0);
    EXPECT_TRUE(AudioEvents::Log().empty());
}

TEST_F(AudioSourceTest, DestroyingTheSourceFreesItsChannels) {
    AudioSource* s = MakeSource(tone, true);
    s->Play();
    s->PlayOneShot(blip);
    const int before = AudioDevice::Get().channelsInUse();
    scene.Destroy(s->gameObject());
    scene.Frame(kFrame);
    EXPECT_EQ(AudioDevice::Get().channelsInUse(), before - 2);
}

TEST_F(AudioSourceTest, ApplicationPauseFreezesPlaybackWithoutAPauseEvent) {
    AudioSource* s = MakeSource(tone, true);
    s->Play();
    Run(0.06);
    scene.Pause(true);
    const double held = s->time();
    Run(0.5);
    EXPECT_DOUBLE_EQ(s->time(), held);
    scene.Pause(false);
    Run(0.02);
    EXPECT_NEAR(s->time(), held + 0.02, 1e-6);
    EXPECT_EQ(AudioEvents::Count(AudioAction::Pause), 0);
}

TEST_F(AudioSourceTest, LoadsFromATemplateAndCallsAuthoredOperations) {
    resources.Write("Speaker.json", R"({"name": "Speaker", "components": [{"type": "AudioSource",
        "clip": "Sounds/tone", "volume": 0.25, "loop": true, "spatialBlend": 1, "rolloffMode": "Custom",
        "maxDistance": 10, "customRolloff": {"keys": [{"distance": 0, "volume": 1}, {"distance": 1, "volume": 0}]}}]})");
    auto prefab = Resources::LoadPrefab("Speaker");
    ASSERT_TRUE(prefab);
    SceneObject* live = scene.Instantiate(*prefab->root);
    auto* s = live->GetComponent<AudioSource>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->clip, tone);
    EXPECT_EQ(s->rolloffMode, AudioRolloff::Custom);
    ASSERT_EQ(s->customRolloff.keys.size(), 2u);
    EXPECT_TRUE(s->isPlaying());  // played on awake
    EXPECT_FLOAT_EQ(AudioEvents::Log().back().volume, 0.25f);
}

}  // namespace
