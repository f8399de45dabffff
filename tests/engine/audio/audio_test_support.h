#pragma once
// Shared set-up of the audio tests: the dummy device open, an empty event log, clips made from
// synthetic tones in a throw-away resources folder.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_preparer.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_events.h"
#include "engine/audio/music.h"
#include "engine/audio/wav_writer.h"
#include "engine/resources/resources.h"
#include "engine/temp_resources.h"

namespace audio_testing {

// Mono 16-bit sine tone.
inline std::vector<int16_t> Tone(double seconds, int rate = 22050, double hz = 440) {
    std::vector<int16_t> s(static_cast<size_t>(std::lround(seconds * rate)));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * double(i) / rate));
    return s;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (engine::AudioDevice::Get().mode() != engine::AudioMode::Device) engine::AudioDevice::Get().Open();
        engine::Music::Stop();
        engine::AudioEvents::Clear();
    }
    void TearDown() override {
        engine::Music::Stop();
        engine::AudioEvents::Clear();
    }
    // Writes `path` + ".wav" under the resources folder and loads it as a resource.
    std::shared_ptr<engine::AudioClip> MakeClip(const std::string& path, double seconds) {
        std::string error;
        auto file = resources.File(path + ".wav");
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        EXPECT_TRUE(engine::WriteWav(file, Tone(seconds), 22050, 1, error)) << error;
        auto clip = engine::Resources::Load<engine::AudioClip>(path);
        // A short clip is decoded ahead on a worker: the tests play it once that is done.
        engine::ClipPreparer::Get().WaitIdle();
        return clip;
    }

    TempResources resources;
};

}  // namespace audio_testing
