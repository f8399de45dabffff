/*
 * Checks which sounds and vibrations really go out when game code asks for them. Listeners on the
 * audio and haptics events fill two lists, and the tests compare these lists with the requests
 * made to the two managers. Requests can be dropped by a time limit per key or by the player's
 * switches, so the tests move game time forward by hand and flip the switches through the data
 * manager.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/zv_bootstrapper.h"
#include "engine/audio/audio_events.h"
#include "engine/common/log.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "sdk/haptics.h"
#include "services/sound_manager.h"
#include "services/vibration_manager.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"

using namespace engine;
using namespace zorvan::kitbag;

namespace {

// The shipped services hub, live in a scene of its own, with every sound and preset recorded.
class SoundVibrationTest : public ::testing::Test {
protected:
    SoundVibrationTest() {
        // Both listeners are added before the hub is built, so sounds from its start are recorded
        // as well.
        _sounds = AudioEvents::Listen([this](const AudioEvent& e) {
            // Pausing and resuming are not recorded, so Count gives the number of starts.
            if (e.action == AudioAction::Play || e.action == AudioAction::PlayOneShot) played.push_back(e.clip);
        });
        _presets = sdk::Haptics::OnPlayed().AddListener(
            [this](sdk::HapticPreset p) { presets.emplace_back(sdk::HapticPresetName(p)); });
        SceneObject* root = game::ZVBootstrapper::ExecuteZVManager(scene);
        hub = root ? root->GetComponent<ZVManager>() : nullptr;
        scene.Frame(0.02f);
    }
    // The callbacks hold a pointer to this fixture and must be removed before it goes away.
    ~SoundVibrationTest() override {
        AudioEvents::Unlisten(_sounds);
        sdk::Haptics::OnPlayed().RemoveListener(_presets);
    }
    SoundManager& sound() { return *hub->soundManager; }
    VibrationManager& vibration() { return *hub->vibrationManager; }
    // Advances game time without playing anything.
    void Wait(float seconds) {
        // The small tolerance keeps rounding in the summed time from adding a frame: 0.02 gives
        // two frames of 0.01, not three.
        for (float t = 0; t < seconds - 1e-4f; t += 0.01f) scene.Frame(0.01f);
    }
    // Counts from the start of the test, since nothing clears the list of sounds in between.
    int Count(const std::string& clip) const {
        return static_cast<int>(std::count(played.begin(), played.end(), clip));
    }

    FreshSaveStore saves;
    Scene scene;
    ZVManager* hub = nullptr;
    std::vector<std::string> played;
    std::vector<std::string> presets;

private:
    AudioEvents::ListenerId _sounds;
    ListenerId _presets;
};

TEST_F(SoundVibrationTest, AnEffectKeySoundsOncePerDeltaAndKeysAreThrottledApart) {
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(hub->soundManager && hub->vibrationManager);
    sound().PlayEffect("coin");
    sound().PlayEffect("coin");
    sound().PlayEffect("coin", 1, "second");
    EXPECT_EQ(Count("coin"), 2) << "the empty key sounds once in a frame; another key has its own player";
    // A player is found under the clip name followed by the key, so "coin" with the key "second"
    // is "coinsecond".
    EXPECT_NE(sound().FindEffectAudioSource("coin"), sound().FindEffectAudioSource("coinsecond"));
    Wait(0.02f);
    sound().PlayEffect("coin");
    EXPECT_EQ(Count("coin"), 2) << "still inside the 0.03 s of the first play";
    // Now 0.04 s have passed since the first play, but only 0.02 s since the refused one. The
    // sound must play, which shows that a refused request does not restart the wait.
    Wait(0.02f);
    sound().PlayEffect("coin");
    EXPECT_EQ(Count("coin"), 3);
}

TEST_F(SoundVibrationTest, MissingClipsAndNonLoopingPausesAreReportedAndCreateNothing) {
    LogCapture log;
    sound().PlayEffect("no_such_clip");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[SOUNDMANAGER] EFFECT NOT FOUND no_such_clip"));
    EXPECT_EQ(sound().FindEffectAudioSource("no_such_clip"), nullptr);

    sound().PlayEffect("bump");
    // The clip exists and was played, but only looping effects can be paused, so this has to be
    // reported.
    sound().PauseEffect("bump");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[SOUNDMANAGER] EFFECT NOT FOUND OR NOT LOOPING bump"));

    sound().PlayEffect("engine_hum", 1, 1.2f, true);
    AudioSource* hum = sound().FindEffectAudioSource("engine_hum");
    ASSERT_NE(hum, nullptr);
    EXPECT_TRUE(hum->loop);
    sound().PauseEffect("engine_hum");
    EXPECT_TRUE(hum->isPaused());
    sound().UnPauseEffect("engine_hum");
    EXPECT_TRUE(hum->isPlaying());
    sound().PlayMusic("no_such_track");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[SOUNDMANAGER] MUSIC NOT FOUND no_such_track"));
}

TEST_F(SoundVibrationTest, TheEffectSwitchSilencesEffects) {
    hub->dataManager->SetSoundEffect(false);
    sound().PlayEffect("coin");
    EXPECT_EQ(Count("coin"), 0);
    EXPECT_EQ(sound().FindEffectAudioSource("coin"), nullptr);
}

TEST_F(SoundVibrationTest, MusicFollowsItsSwitchAndAResumeNeverStartsAnUnplayedTrack) {
    hub->dataManager->SetSoundMusic(false);
    sound().PlayMusic("main_theme");
    EXPECT_EQ(sound().musicChannel(), nullptr) << "with the switch off nothing is created";
    hub->dataManager->SetSoundMusic(true);
    // The request made while the switch was off is not remembered, so turning music on has nothing
    // to resume.
    sound().CheckStartStopMusic();
    EXPECT_EQ(Count("main_theme"), 0);

    sound().PlayMusic("main_theme");
    ASSERT_NE(sound().musicChannel(), nullptr);
    EXPECT_TRUE(sound().musicChannel()->isPlaying());
    hub->dataManager->SetSoundMusic(false);
    sound().CheckStartStopMusic();
    EXPECT_TRUE(sound().musicChannel()->isPaused());
    // A direct resume has to respect the switch too, for example when a caller resumes music after
    // an interruption.
    sound().UnPauseMusic();
    EXPECT_TRUE(sound().musicChannel()->isPaused()) << "no resume while the player's switch is off";
    hub->dataManager->SetSoundMusic(true);
    sound().CheckStartStopMusic();
    EXPECT_TRUE(sound().musicChannel()->isPlaying());
    sound().StopMusic();
    EXPECT_FALSE(sound().musicChannel()->isPlaying());
}

TEST_F(SoundVibrationTest, SmartImpactPicksThePresetByStrength) {
    // The values sit on both sides of the two limits: the first lies between 0.33 and 0.34, the
    // second between 0.66 and 0.67.
    const std::vector<std::pair<float, std::string>> cases{
        {0.33f, "LightImpact"}, {0.34f, "MediumImpact"}, {0.66f, "MediumImpact"}, {0.67f, "HeavyImpact"}};
    for (const auto& [impact, preset] : cases) {
        presets.clear();
        // No time passes between the rounds, so each strength gets a key of its own; with a shared
        // key the second medium impact could be throttled.
        vibration().SmartImpact(impact, 0.03f, std::to_string(impact));
        EXPECT_EQ(presets, std::vector<std::string>{preset}) << "impact " << impact;
    }
}

TEST_F(SoundVibrationTest, VibrationKeysAreThrottledAndTheSwitchSilencesThem) {
    vibration().HeavyImpact(0.1f);
    vibration().HeavyImpact(0.1f);
    vibration().HeavyImpact(0.1f, "other");
    vibration().LightImpact(0.1f);
    // Of the four requests the second is dropped. The other key passes, and so does the light
    // impact with the empty key, because different presets do not block each other.
    EXPECT_EQ(presets, (std::vector<std::string>{"HeavyImpact", "HeavyImpact", "LightImpact"}));
    Wait(0.11f);
    vibration().HeavyImpact(0.1f);
    EXPECT_EQ(presets.size(), 4u);
    hub->dataManager->SetVibration(false);
    // Waits out the 0.1 s again, so that the silence comes from the switch and not from the time
    // limit.
    Wait(0.11f);
    vibration().HeavyImpact(0.1f);
    EXPECT_EQ(presets.size(), 4u);
}

}  // namespace
