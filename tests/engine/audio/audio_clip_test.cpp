#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "audio_test_support.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/ogg_probe.h"
#include "engine/audio/resample.h"
#include "engine/audio/wav_writer.h"
#include "engine/common/log.h"
#include "engine/scene/scene.h"

using namespace engine;
using audio_testing::AudioTest;

namespace {

class AudioClipTest : public AudioTest {};

TEST_F(AudioClipTest, WavResourceLoadsWithItsNameAndLength) {
    auto clip = MakeClip("Sounds/Effects/coin", 0.5);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "coin");
    EXPECT_EQ(clip->path, "Sounds/Effects/coin");
    EXPECT_NEAR(clip->length(), 0.5, 1e-3);
    // Decoded by the mixer into the device's own format.
    EXPECT_EQ(clip->samples().format, AudioDevice::Get().format());
    EXPECT_EQ(Resources::LoadAll<AudioClip>("Sounds/Effects").size(), 1u);
}

// Start-up reads no samples: a clip is measured from its header and decoded when it first plays;
// music streams from its file and never is.
TEST_F(AudioClipTest, AClipIsMeasuredAtLoadAndDecodedWhenItFirstPlays) {
    auto clip = MakeClip("Sounds/Effects/later", 0.25);
    auto theme = MakeClip("Sounds/Musics/theme", 0.5);
    ASSERT_TRUE(clip && theme);
    EXPECT_FALSE(clip->decoded());
    EXPECT_NEAR(clip->length(), 0.25, 1e-4);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 1);

    Scene scene;
    auto* s = scene.CreateObject("Speaker")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = clip;
    s->Play();
    EXPECT_TRUE(clip->decoded());
    EXPECT_EQ(s->channelsHeld(), 1);
    EXPECT_NEAR(clip->samples().seconds(), clip->length(), 1e-3);

    Music::Play(theme, 0.5f, true);
    for (int i = 0; i < 5; ++i) scene.Frame(0.02f);
    EXPECT_FALSE(theme->decoded());

    // A long loop played by a source is decoded on the worker: the frame goes on meanwhile, the
    // source is heard once it is ready.
    auto loop = MakeClip("Sounds/Musics/loop", 2.5);
    ASSERT_TRUE(loop);
    auto* looped = scene.CreateObject("Loop")->AddComponent<AudioSource>();
    looped->playOnAwake = false;
    looped->loop = true;
    looped->clip = loop;
    looped->Play();
    EXPECT_TRUE(looped->isPlaying());
    ClipPreparer::Get().WaitIdle();
    scene.Frame(0.02f);
    EXPECT_TRUE(loop->decoded());
    EXPECT_EQ(looped->channelsHeld(), 1);
    EXPECT_EQ(loop->samples().format, AudioDevice::Get().format());
    EXPECT_NEAR(loop->samples().seconds(), loop->length(), 1e-3);

    // A header that promises samples the file does not hold: measured by what is there, none.
    resources.Write("Sounds/cut.wav",
                    std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\1\0\1\0\x22\x56\0\0\x44\xac\0\0\2\0\x10\0"
                                "data\xe8\x03\0\0",
                                44));
    auto cut = Resources::Load<AudioClip>("Sounds/cut");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->length(), 0);
    EXPECT_FALSE(cut->hasSamples());
}

// A long clip's work (a music loop decoding) never holds up a short effect: the effect is read on
// its own worker and heard while the long one still runs, and no frame reads its file.
TEST_F(AudioClipTest, AShortEffectIsNotHeldUpByALongClipsWork) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto busy = std::make_shared<ClipPreparer::Job>();
    busy->lengthy = true;
    busy->load = [released](PcmBuffer&, std::string& error) {
        released.wait();
        error = "held";
        return false;
    };
    ClipPreparer::Get().Submit(busy);

    const std::string file = resources.File("Sounds/Effects/tap.wav");
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::string error;
    ASSERT_TRUE(WriteWav(file, audio_testing::Tone(0.2), 22050, 1, error)) << error;
    auto tap = Resources::Load<AudioClip>("Sounds/Effects/tap");
    ASSERT_TRUE(tap);
    Scene scene;
    auto* s = scene.CreateObject("Speaker")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->PlayOneShot(tap);
    EXPECT_EQ(s->oneShotCount(), 1);  // playing from the frame it was asked for, heard when read
    for (int i = 0; i < 500 && s->channelsHeld() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        scene.Frame(0.0001f);  // game time crawls: the 0.2 s effect cannot end before it is heard
    }
    EXPECT_EQ(s->channelsHeld(), 1);
    EXPECT_FALSE(busy->done.load());  // heard while the long work still ran
    release.set_value();
    ClipPreparer::Get().WaitIdle();
    EXPECT_TRUE(busy->done.load());
}

TEST_F(AudioClipTest, UndecodableFilesGiveAnErrorNamingTheFile) {
    for (const char* name : {"broken.wav", "broken.ogg"}) {
        resources.Write(std::string("Sounds/") + name, "this is not audio");
        std::string error;
        // Each extension on its own, since .ogg would be found first.
        auto clip = AudioClip::LoadFile(resources.File(std::string("Sounds/") + name), error);
        EXPECT_FALSE(clip) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
        EXPECT_NE(error.find("cannot be decoded"), std::string::npos) << error;
    }
    LogCapture log;
    EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/broken"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.ogg"));
}

struct PitchCase {
    float pitch;
    double ratio;  // pitched length / original length
};

class PitchedCopyTest : public AudioTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PitchedCopyTest, CopyLengthScalesByOneOverPitch) {
    auto clip = MakeClip("Sounds/tone", 1.0);
    ASSERT_TRUE(clip);
    const AudioFormat& device = AudioDevice::Get().format();
    auto copy = clip->Prepared(GetParam().pitch, device);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->format, device);
    // The resampler's filter may keep or drop a few frames at the ends.
    EXPECT_NEAR(copy->seconds(), clip->length() * GetParam().ratio, 0.002);
    EXPECT_NEAR(clip->LengthAt(GetParam().pitch), clip->length() * GetParam().ratio, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Pitches, PitchedCopyTest,
                         ::testing::Values(PitchCase{1.5f, 2.0 / 3.0}, PitchCase{0.5f, 2.0}, PitchCase{1.0f, 1.0},
                                           PitchCase{2.0f, 0.5},
                                           // clamped to the highest pitch applied
                                           PitchCase{100.0f, 1.0 / kMaxPitch}));

TEST_F(AudioClipTest, PitchedCopiesAreCachedPerPitchStep) {
    auto clip = MakeClip("Sounds/tone", 0.25);
    ASSERT_TRUE(clip);
    const AudioFormat& device = AudioDevice::Get().format();
    auto a = clip->Prepared(1.5f, device);
    EXPECT_EQ(clip->Prepared(1.5f, device), a);
    EXPECT_EQ(clip->Prepared(1.501f, device), a);  // same hundredth
    EXPECT_NE(clip->Prepared(1.52f, device), a);
    EXPECT_EQ(clip->cachedCopies(), 2u);
    // Decoded for the device already: at pitch 1 the voices share the clip's own samples.
    EXPECT_EQ(clip->Prepared(1.0f, device).get(), &clip->samples());
    EXPECT_EQ(clip->cachedCopies(), 2u);
    // A pitch swept every frame keeps the cache bounded.
    for (int i = 0; i < 200; ++i) clip->Prepared(0.5f + 0.01f * float(i), device);
    EXPECT_LE(clip->cachedCopies(), 24u);
}

TEST(OggProbeTest, ReadsRateChannelsAndLengthFromPageHeaders) {
    // Identification page, then a last page whose granule position is 44100 * 3 samples.
    std::string page1 =
        std::string("OggS") + '\0' + '\2' + std::string(8, '\0') + std::string(12, '\0') + '\1' + char(30);
    std::string id = std::string("\1vorbis") + std::string(4, '\0') + char(2);
    const uint32_t rate = 44100;
    for (int i = 0; i < 4; ++i) id += char((rate >> (8 * i)) & 0xFF);
    id += std::string(30 - id.size(), '\0');
    std::string page2 = std::string("OggS") + '\0' + '\4';
    const uint64_t granule = 44100ull * 3;
    for (int i = 0; i < 8; ++i) page2 += char((granule >> (8 * i)) & 0xFF);
    page2 += std::string(13, '\0');
    TempResources dir;
    dir.Write("a.ogg", page1 + id + page2);
    OggInfo info;
    std::string error;
    ASSERT_TRUE(ProbeOggVorbis(dir.File("a.ogg"), info, error)) << error;
    EXPECT_EQ(info.frequency, 44100);
    EXPECT_EQ(info.channels, 2);
    EXPECT_DOUBLE_EQ(info.seconds, 3.0);

    dir.Write("b.ogg", "OggS but nothing else of use in here");
    EXPECT_FALSE(ProbeOggVorbis(dir.File("b.ogg"), info, error));
    EXPECT_EQ(error, "not an Ogg Vorbis file");
}

}  // namespace

namespace {

TEST(GameSoundsTest, EveryCommittedEffectAndMusicLoads) {
    AudioDevice::Get().EnsureOpen();
    auto effects = Resources::LoadAll<AudioClip>("Sounds/Effects");
    std::vector<std::string> names;
    for (auto& c : effects) {
        names.push_back(c->name);
        EXPECT_GT(c->length(), 0.02) << c->name;
        EXPECT_LT(c->length(), 2.0) << c->name;
    }
    EXPECT_THAT(names,
                ::testing::IsSupersetOf({"boost", "bump", "burst", "button", "coin", "crumble", "engine_hum", "lose",
                                         "splash", "ui_click", "win"}));
    auto theme = Resources::Load<AudioClip>("Sounds/Musics/main_theme");
    ASSERT_TRUE(theme);
    EXPECT_NEAR(theme->length(), 6.4, 1e-3);  // four bars at 150 beats a minute
}

}  // namespace
