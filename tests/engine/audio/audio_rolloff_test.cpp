/*
 * Checks how loud a positioned source is and to which side it pans. The first tests call the
 * attenuation function and the curve directly with numbers. The fixture then places a listener and
 * a looping source in a scene, moves the source and runs a frame, after which the source's gain,
 * pan and mixed volume are compared with values worked out by hand.
 */
#include <gtest/gtest.h>

#include "audio_test_support.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_rolloff.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

using namespace engine;
using audio_testing::AudioTest;

namespace {

struct RolloffCase {
    AudioRolloff mode;
    float distance;
    float expected;
};

// Hearing distance 10, full volume up to 2; the custom curve falls to 0.5 at half the hearing
// distance and to 0 at its end.
class DistanceAttenuationTest : public ::testing::TestWithParam<RolloffCase> {};

TEST_P(DistanceAttenuationTest, FollowsTheChosenCurve) {
    // The curve's keys are fractions of the hearing distance: 2.5 of 10 is 0.25, halfway between
    // the first two keys, which gives 0.75.
    RolloffCurve curve{{{0.0f, 1.0f}, {0.5f, 0.5f}, {1.0f, 0.0f}}};
    RolloffSettings settings{GetParam().mode, 2.0f, 10.0f, &curve};
    EXPECT_NEAR(DistanceAttenuation(settings, GetParam().distance), GetParam().expected, 1e-6);
}

// Linear falls evenly from 2 to 10, so at 6 it is (10 - 6) / (10 - 2) = 0.5. Logarithmic is 2 /
// distance, so 0.5 at 4 and 0.25 at 8; at 10.5 that would still be about 0.19, but the hearing
// distance cuts it to 0.
INSTANTIATE_TEST_SUITE_P(
    Distances, DistanceAttenuationTest,
    ::testing::Values(RolloffCase{AudioRolloff::Linear, 0, 1}, RolloffCase{AudioRolloff::Linear, 2, 1},
                      RolloffCase{AudioRolloff::Linear, 6, 0.5f}, RolloffCase{AudioRolloff::Linear, 10, 0},
                      RolloffCase{AudioRolloff::Linear, 50, 0}, RolloffCase{AudioRolloff::Logarithmic, 1, 1},
                      RolloffCase{AudioRolloff::Logarithmic, 4, 0.5f}, RolloffCase{AudioRolloff::Logarithmic, 8, 0.25f},
                      RolloffCase{AudioRolloff::Logarithmic, 10.5f, 0},  // beyond the hearing distance
                      RolloffCase{AudioRolloff::Custom, 0, 1}, RolloffCase{AudioRolloff::Custom, 2.5f, 0.75f},
                      RolloffCase{AudioRolloff::Custom, 5, 0.5f}, RolloffCase{AudioRolloff::Custom, 7.5f, 0.25f},
                      RolloffCase{AudioRolloff::Custom, 30, 0}));

TEST(RolloffCurveTest, IsFlatOutsideItsKeysAndOneWhenEmpty) {
    EXPECT_FLOAT_EQ(RolloffCurve{}.Evaluate(0.7f), 1.0f);
    RolloffCurve curve{{{0.2f, 0.8f}, {0.6f, 0.4f}}};
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 0.8f);
    // 0.4 lies midway between the keys at 0.2 and 0.6, so the result is midway between 0.8 and
    // 0.4.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.4f), 0.6f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 0.4f);
}

class PositionedSourceTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        auto clip = MakeClip("Sounds/hum", 0.5);
        ASSERT_TRUE(clip);
        SceneObject* cam = scene.CreateObject("Camera");
        cam->transform().SetPosition({0, 0, -10});  // the camera's depth offset
        ears = cam->AddComponent<AudioListener>();
        SceneObject* car = scene.CreateObject("Car");
        source = car->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->clip = clip;
        // Looping keeps the 0.5 s clip from ending in the middle of a test.
        source->loop = true;
        source->spatialBlend = 1;
        source->maxDistance = 10;
        source->rolloffMode = AudioRolloff::Custom;
        // A straight line from 1 to 0 over 10 units, so the expected gain is simply 1 - distance /
        // 10.
        source->customRolloff.keys = {{0.0f, 1.0f}, {1.0f, 0.0f}};
        source->Play();
    }
    void MoveCarTo(Vec3 p) {
        source->transform().SetPosition(p);
        // Gain and pan are brought up to date by the frame, so a move shows only after one has
        // run.
        scene.Frame(0.02f);
    }
    Scene scene;
    AudioListener* ears = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(PositionedSourceTest, FadesWithDistanceInThePlaneAndPansBySide) {
    MoveCarTo({0, 0, 0});
    EXPECT_FLOAT_EQ(source->distanceGain(), 1.0f);  // the 10 m of depth do not count
    EXPECT_FLOAT_EQ(source->pan(), 0.0f);
    MoveCarTo({3, 4, 0});
    // (3, 4) is 5 away, half of 10. Pan uses the sideways part alone: 3 / 10 = 0.3.
    EXPECT_NEAR(source->distanceGain(), 0.5f, 1e-6);
    EXPECT_NEAR(source->pan(), 0.3f, 1e-6);
    source->volume = 0.8f;
    scene.Frame(0.02f);
    // 0.8 x 0.5 = 0.4; the mixer keeps volume in whole steps of 1/128, hence the tolerance.
    EXPECT_NEAR(source->mixedVolume(), 0.4f, 1.0f / 128);  // what the mixer applies to the channel
    MoveCarTo({-12, 0, 0});
    EXPECT_FLOAT_EQ(source->distanceGain(), 0.0f);
    // -12 / 10 would be -1.2, so the pan is clamped to -1.
    EXPECT_FLOAT_EQ(source->pan(), -1.0f);
    EXPECT_FLOAT_EQ(source->mixedVolume(), 0.0f);
    EXPECT_TRUE(source->isPlaying());  // inaudible, not stopped

    ears->planar = false;
    MoveCarTo({0, 0, -5});
    // With depth counted, -5 is 5 away from the camera at -10, so the gain is 0.5.
    EXPECT_NEAR(source->distanceGain(), 0.5f, 1e-6);
}

TEST_F(PositionedSourceTest, BlendMixesPlainAndPositionedAndNoListenerMeansPlain) {
    source->spatialBlend = 0.5f;
    MoveCarTo({5, 0, 0});
    // Half plain at 1 and half positioned at 0.5: 0.5 + 0.25 = 0.75.
    EXPECT_NEAR(source->distanceGain(), 0.75f, 1e-6);
    source->spatialBlend = 0;
    MoveCarTo({50, 0, 0});
    EXPECT_FLOAT_EQ(source->distanceGain(), 1.0f);
    source->spatialBlend = 1;
    // A disabled listener counts as none, so even a fully positioned source 50 away plays at full
    // gain.
    ears->SetEnabled(false);
    MoveCarTo({50, 0, 0});
    EXPECT_FLOAT_EQ(source->distanceGain(), 1.0f);
}

}  // namespace
