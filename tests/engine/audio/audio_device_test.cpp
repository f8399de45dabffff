/*
 * Checks how the audio device is opened: falling back along a list of drivers, running silent when
 * none works, and deciding which drivers to try. The device is a single shared object, so the
 * fixture reopens it after each of its tests. In silent mode, sources and music must still keep
 * their state and report events. The driver choice tests open nothing: they pass in a described
 * environment, or temporary folders that imitate the runtime and device folders.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "audio_test_support.h"
#include "engine/audio/audio_source.h"
#include "engine/common/log.h"
#include "engine/scene/scene.h"
#include "engine/scoped_env.h"
#include "engine/temp_folder.h"

using namespace engine;
using audio_testing::AudioTest;

namespace {

class AudioDeviceTest : public AudioTest {
protected:
    // Back to the dummy device for the tests that follow.
    void TearDown() override {
        // Without this, a test that ends in silent mode would leave the shared device silent for
        // later ones.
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
    // -1 means no channel, so a caller has to check before using the result.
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
    // 8 frames of 0.02 s make 0.16 s, past the 0.1 s clip even if the starting frame does not
    // count. Both the main voice and the one-shot end by game time alone, hence two End events.
    for (int i = 0; i < 8; ++i) scene.Frame(0.02f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioEvents::Count(AudioAction::End, "quiet"), 2);

    Music::Play(clip, 0.5f, true);
    Music::Pause();
    EXPECT_TRUE(Music::isPaused());
    EXPECT_FALSE(Music::deviceStreaming());
}

TEST_F(AudioDeviceTest, ClipsLoadedWhileSilentPlayOnceADeviceOpens) {
    // There is no device format to convert to yet, so the clip must adapt to the device opened
    // after it was loaded.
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

// SDL's own choice is tried only when something could sound: a driver asked for by name always
// is, a headless run or a machine with nothing to play on opens the dummy driver directly.
TEST(AudioDriverChoice, SdlsOwnChoiceOnlyWhenSomethingCouldSound) {
    using Env = AudioDevice::SoundEnvironment;
    const std::vector<std::string> own{"", "dummy"}, dummy{"dummy"};
    // The environment's fields are headless, the SDL_AUDIODRIVER value and whether sound is
    // reachable. A named driver wins over both others: headless with "pulseaudio" and nothing
    // reachable still gets SDL's choice, while headless without a name gets only the dummy, even
    // with sound reachable.
    struct Case {
        Env env;
        std::vector<std::string> drivers;
    } cases[] = {
        {{false, "", true}, own},           {{false, "", false}, dummy},   {{true, "", true}, dummy},
        {{true, "pulseaudio", false}, own}, {{false, "alsa", false}, own},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AudioDevice::DriversFor(c.env), c.drivers)
            << "headless " << c.env.headless << ", SDL_AUDIODRIVER \"" << c.env.sdlAudioDriver << "\", reachable "
            << c.env.soundReachable;
}

TEST(AudioDriverChoice, ASoundServerOrAPlaybackDeviceIsSeenFromTheFilesItLeaves) {
    // The variables that name a server would answer for the folders.
    ScopedEnv noPulse("PULSE_SERVER", nullptr), noJack("JACK_DEFAULT_SERVER", nullptr);
    TempFolder runtime, dev;
    std::filesystem::create_directories(dev / "snd");
    TempFolder::Write(dev / "snd" / "controlC0", "");
    TempFolder::Write(dev / "snd" / "pcmC0D0c", "");  // a capture device plays nothing
    EXPECT_FALSE(AudioDevice::SoundReachable(runtime.path(), dev.path()));
    // An empty runtime path and a missing device folder count as nothing found, not as an error.
    EXPECT_FALSE(AudioDevice::SoundReachable("", dev / "missing"));

    TempFolder::Write(dev / "snd" / "pcmC0D0p", "");
    EXPECT_TRUE(AudioDevice::SoundReachable(runtime.path(), dev.path()));
    // Each sign is removed before the next is written, so every check rests on one sign alone.
    std::filesystem::remove(dev / "snd" / "pcmC0D0p");

    std::filesystem::create_directories(runtime / "pulse");
    TempFolder::Write(runtime / "pulse" / "native", "");
    EXPECT_TRUE(AudioDevice::SoundReachable(runtime.path(), dev.path()));
    std::filesystem::remove(runtime / "pulse" / "native");
    TempFolder::Write(runtime / "pipewire-0", "");
    EXPECT_TRUE(AudioDevice::SoundReachable(runtime.path(), dev.path()));
    std::filesystem::remove(runtime / "pipewire-0");

    // No playback device or server socket is left in the folders, so only the variable can give a
    // yes here.
    ScopedEnv pulse("PULSE_SERVER", "tcp:localhost");
    EXPECT_TRUE(AudioDevice::SoundReachable(runtime.path(), dev.path()));
}

}  // namespace
