// The shipped game's world under its end screens and its effects: the world stands still under
// the win and lose screens, and the effects (trails, boost flames, coin bursts, splashes, crumbles,
// the win's confetti) change nothing of how a level plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/camera/camera.h"
#include "engine/camera/follow_camera.h"
#include "engine/common/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/platform/screen.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/resources/resources.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/cam.h"
#include "flow/game.h"
#include "flow/game_scene_fixture.h"
#include "flow/map.h"
#include "level/water_splash.h"
#include "screens/lose_moment.h"
#include "screens/win_celebration.h"
#include "services/sound_manager.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"
#include "vehicles/a_vehicle_controller.h"
#include "vehicles/player.h"
#include "vehicles/vehicle_selector.h"
#include "vehicles/wheel_vfx.h"

using namespace engine;
using States = game::Game::States;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ShippedLevel {
public:
    explicit ShippedLevel(int level) {
        Log::SetEcho(false);
        saves.store.SetInt("LEVEL1", level);
        root = game_testing::StartShippedGame(scene);
        if (!root) return;
        scene.Frame(0.02f);
        game = root->GetComponent<game::Game>();
    }
    bool Play() {
        auto* play = root ? root->Find("Canvas/MenuHome/bPlay") : nullptr;
        if (!game || !play) return false;
        play->GetComponent<Button>()->Click();
        Input::Of(scene).SetAxisOverride("Horizontal", 1);
        return game->state() == States::Playing;
    }
    RigidBody2D* vehicleBody() const {
        game::VehicleSelector* selector = game::ZVBehaviour::PLAYER->vehicleSelector();
        auto* vehicle = selector ? selector->activeVehicle() : nullptr;
        return vehicle ? vehicle->rbody2D.get() : nullptr;
    }
    // Every body of the scene, bit for bit.
    uint64_t BodiesHash() const {
        uint64_t h = 14695981039346656037ull;
        auto mix = [&h](float v) {
            uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        };
        int n = 0;
        for (auto& r : scene.roots())
            for (RigidBody2D* b : r->GetComponentsInChildren<RigidBody2D>(true)) {
                mix(b->position().x), mix(b->position().y), mix(b->rotation());
                mix(b->velocity().x), mix(b->velocity().y), mix(b->angularVelocity());
                ++n;
            }
        return h ^ static_cast<uint64_t>(n);
    }
    // Turns off everything that only shows: particle effects and what starts them.
    void SilenceEffects() {
        for (auto& r : scene.roots()) {
            for (auto* c : r->GetComponentsInChildren<ParticleSystem>(true)) {
                c->SetEnabled(false);
                c->Clear(false);
            }
            for (auto* c : r->GetComponentsInChildren<game::WheelVfx>(true)) c->SetEnabled(false);
            for (auto* c : r->GetComponentsInChildren<game::WaterSplash>(true)) c->SetEnabled(false);
            for (auto* c : r->GetComponentsInChildren<game::WinCelebration>(true)) c->SetEnabled(false);
        }
    }
    int LiveParticles() const {
        int n = 0;
        for (auto& r : scene.roots())
            for (auto* p : r->GetComponentsInChildren<ParticleSystem>(true)) n += p->particleCount();
        return n;
    }

    FreshSaveStore saves;
    Scene scene;
    SceneObject* root = nullptr;
    game::Game* game = nullptr;
};

TEST(WorldUnderEndScreensTest, TheWorldStandsStillUnderTheWinAndLoseScreensAndRunsAgainAtHome) {
    for (States end : {States::Win, States::Lose}) {
        SCOPED_TRACE(end == States::Win ? "win" : "lose");
        ShippedLevel level(1);
        ASSERT_TRUE(level.Play());
        for (int i = 0; i < 90; ++i) level.scene.Frame(kFrame);  // driving at speed
        RigidBody2D* body = level.vehicleBody();
        ASSERT_NE(body, nullptr);
        ASSERT_GT(body->velocity().x, 2) << "moving when the level ends";
        if (end == States::Win) level.game->Win();
        else level.game->Lose();
        ASSERT_EQ(level.game->state(), end);
        const uint64_t atTheEnd = level.BodiesHash();
        const Vec3 shown = body->transform().position();
        for (int i = 0; i < 120; ++i) level.scene.Frame(kFrame);  // gas still held
        EXPECT_EQ(level.BodiesHash(), atTheEnd) << "nothing moved behind the screen";
        EXPECT_EQ(body->transform().position(), shown);

        level.game->set_state(States::Home);
        const int64_t steps = PhysicsWorld::Of(level.scene).stepCount();
        Input::Of(level.scene).SetAxisOverride("Horizontal", 0);
        for (int i = 0; i < 30; ++i) level.scene.Frame(kFrame);
        EXPECT_GT(PhysicsWorld::Of(level.scene).stepCount(), steps + 20) << "the next level's world runs";
        EXPECT_FALSE(PhysicsWorld::Of(level.scene).paused());
    }
}

// Levels with a boost pad, crumbling bridges and water with a fountain, and a breakable prop in
// the car's way: played with every effect
// on, and again with every effect off (a burst cloned during a frame is turned off after it),
// every body ends bit for bit the same.
TEST(EffectsTest, EffectsChangeNothingOfHowALevelPlays) {
    for (int level : {4, 5, 11}) {
        SCOPED_TRACE("level " + std::to_string(level));
        uint64_t hashes[2] = {};
        int particles[2] = {};
        for (int run = 0; run < 2; ++run) {
            const bool effects = run == 0;
            ShippedLevel played(level);
            ASSERT_TRUE(played.Play());
            // A breakable prop on the road ahead: its pieces fly by random throws.
            auto prop = Resources::LoadPrefab("Elements/Fracturable");
            ASSERT_TRUE(prop && played.vehicleBody());
            Vec3 ahead = played.vehicleBody()->transform().position() + Vec3{5, -0.3f, 0};
            played.scene.Instantiate(*prop->root, played.game->map()->gameObject(), ahead, Quat{});
            for (int i = 0; i < 8 * 60; ++i) {
                if (!effects) played.SilenceEffects();
                played.scene.Frame(kFrame);
                // A burst cloned during the frame has had that one frame.
                if (!effects) played.SilenceEffects();
                particles[run] = std::max(particles[run], played.LiveParticles());
            }
            hashes[run] = played.BodiesHash();
        }
        EXPECT_GT(particles[0], 20) << "the effects played";
        EXPECT_EQ(particles[1], 0) << "and were all off in the second run";
        EXPECT_EQ(hashes[0], hashes[1]);
    }
}

// The win's reward moment: confetti over the whole width, drawn with the screens over the world,
// seen on screen, gone once played.
TEST(WinCelebrationTest, AWinShowsConfettiOnScreenInFrontOfTheWorldThenItGoes) {
    ShippedLevel level(1);
    ASSERT_TRUE(level.Play());
    for (int i = 0; i < 30; ++i) level.scene.Frame(kFrame);
    level.game->Win();
    for (int i = 0; i < 60; ++i) level.scene.Frame(kFrame);
    Camera* view = Camera::main();
    ASSERT_NE(view, nullptr);
    SceneObject* confetti = view->gameObject()->Find("ConfettiFx(Clone)");
    ASSERT_TRUE(confetti);
    float left = 1e9f, right = -1e9f;
    int seen = 0, total = 0;
    for (ParticleSystem* p : confetti->GetComponentsInChildren<ParticleSystem>()) {
        if (p->maxParticles == 0) continue;  // the keeper of the clone
        EXPECT_EQ(p->band, DrawBand::Screen) << "drawn with the screens, over the world";
        const Mat4 toWorld = p->transform().localToWorld();
        for (const Particle& q : p->particles()) {
            Vec3 at = view->WorldToScreenPoint(toWorld.MultiplyPoint(q.position));
            ++total;
            if (at.x < 0 || at.x > Screen::width() || at.y < 0 || at.y > Screen::height()) continue;
            ++seen;
            left = std::min(left, at.x), right = std::max(right, at.x);
        }
    }
    EXPECT_GT(total, 40);
    EXPECT_GT(seen, total * 3 / 4) << "on screen, not flying off it";
    EXPECT_LT(left, Screen::width() * 0.2f) << "confetti across the whole width";
    EXPECT_GT(right, Screen::width() * 0.8f);
    Ref<SceneObject> gone = confetti;
    for (int i = 0; i < 7 * 60; ++i) level.scene.Frame(kFrame);
    EXPECT_FALSE(gone);
}

// Confetti reads as paper: plain rectangles, longer than high, in several bright colours, each
// turning and tumbling as it falls. Leaving the win screen takes it away at once: the next screen
// does not get it.
TEST(WinCelebrationTest, ConfettiArePaperFlakesInManyColoursAndLeaveWithTheWinScreen) {
    ShippedLevel level(1);
    ASSERT_TRUE(level.Play());
    for (int i = 0; i < 30; ++i) level.scene.Frame(kFrame);
    level.game->Win();
    level.scene.Frame(kFrame);
    SceneObject* rig = Camera::main()->gameObject();
    SceneObject* confetti = rig->Find("ConfettiFx(Clone)");
    ASSERT_TRUE(confetti);
    std::vector<Color> colours;
    std::vector<float> rotations;
    for (ParticleSystem* p : confetti->GetComponentsInChildren<ParticleSystem>()) {
        if (p->maxParticles == 0) continue;  // the keeper of the clone
        EXPECT_TRUE(p->solid) << p->gameObject()->name;
        EXPECT_LT(p->aspect, 0.8f) << "a strip, not a dot";
        EXPECT_GT(p->tumbleRate.y, 0);
        if (std::find(colours.begin(), colours.end(), p->startColor) == colours.end()) colours.push_back(p->startColor);
        for (const Particle& q : p->particles()) rotations.push_back(q.rotation);
    }
    EXPECT_GE(colours.size(), 5u);
    ASSERT_GT(rotations.size(), 20u);
    for (int i = 0; i < 15; ++i) level.scene.Frame(kFrame);
    size_t k = 0, turned = 0;
    for (ParticleSystem* p : confetti->GetComponentsInChildren<ParticleSystem>())
        for (const Particle& q : p->particles())
            if (k < rotations.size() && std::fabs(q.rotation - rotations[k++]) > 10) ++turned;
    EXPECT_GT(turned, rotations.size() / 2) << "they turn as they fall";

    Ref<SceneObject> shown = confetti;
    level.game->set_state(States::Home);
    level.scene.Frame(kFrame);
    EXPECT_FALSE(shown) << "no confetti over the home screen";
}

// Losing has its moment too: the view jolts briefly and dust puffs where the vehicle ended, while
// the world under the lose screen stays still (the test above checks its bodies bit for bit).
TEST(LoseMomentTest, ALossJoltsTheViewAndPuffsDustWhereTheVehicleEnded) {
    ShippedLevel level(1);
    ASSERT_TRUE(level.Play());
    for (int i = 0; i < 60; ++i) level.scene.Frame(kFrame);
    RigidBody2D* body = level.vehicleBody();
    ASSERT_NE(body, nullptr);
    auto* rig = Camera::main()->GetComponent<FollowCamera>();
    ASSERT_NE(rig, nullptr);
    level.game->Lose();
    ASSERT_EQ(level.game->state(), States::Lose);
    EXPECT_TRUE(rig->isShaking());
    SceneObject* puff = level.game->map()->gameObject()->Find("LosePuffFx(Clone)");
    ASSERT_NE(puff, nullptr);
    EXPECT_LT((puff->transform().position() - body->transform().position()).xy().Length(), 0.01f);
    level.scene.Frame(kFrame);
    EXPECT_GT(puff->GetComponent<ParticleSystem>()->particleCount(), 5);
    // The jolt: the view leaves where the framing puts it, then comes back to it.
    float furthest = 0;
    for (int i = 0; i < 60; ++i) {
        level.scene.Frame(kFrame);
        const Vec3 at = Camera::main()->transform().position();
        furthest = std::max(furthest, (at.xy() - rig->desiredPosition()).Length());
    }
    EXPECT_GT(furthest, 0.1f);
    EXPECT_FALSE(rig->isShaking());
    Ref<SceneObject> gone = puff;
    for (int i = 0; i < 60; ++i) level.scene.Frame(kFrame);
    EXPECT_FALSE(gone) << "a one-shot puff";
}

// The thumb controls (stick, pedals) never cover the vehicle: on a drop into spikes and on a long downhill run
// (where the damped camera lags behind the car and the look-ahead puts it at the left), at every
// screen shape, the vehicle stays above the stick shown while it is over it.
TEST(ThumbControlsTest, TheVehicleIsNeverFramedUnderTheStick) {
    struct Shape {
        int width, height;
    } shapes[] = {{540, 960}, {540, 1170}, {540, 1260}, {768, 1024}};
    const int w0 = Screen::width(), h0 = Screen::height();
    for (int level : {9, 27}) {
        int over = 0;  // frames the vehicle was over a stick, across the shapes (not at 3:4: too wide)
        for (const Shape& shape : shapes) {
            SCOPED_TRACE(testing::Message() << "level " << level << " at " << shape.width << "x" << shape.height);
            Screen::SetSize(shape.width, shape.height);
            ShippedLevel played(level);
            ASSERT_TRUE(played.Play());
            game::Cam* cam = game::ZVBehaviour::CAM.get();
            Camera* view = Camera::main();
            ASSERT_TRUE(cam && view && !cam->thumbControls.empty());
            auto* rig = view->GetComponent<FollowCamera>();
            ASSERT_NE(rig, nullptr);
            for (int i = 0; i < 4 * 60 && played.game->state() == States::Playing; ++i) {
                played.scene.Frame(kFrame);
                if (played.game->state() != States::Playing) break;  // the controls go with the level
                SceneObject* target = rig->lookAt ? rig->lookAt.get() : rig->follow.get();
                ASSERT_NE(target, nullptr);
                const Vec3 at = view->WorldToScreenPoint(target->transform().position());
                const float margin = 0.95f * rig->clearance * view->pixelsPerUnit();
                for (const auto& control : cam->thumbControls) {
                    if (!control || !control->gameObject()->activeInHierarchy()) continue;
                    const Rect ui = control->ScreenRect();
                    const float top = static_cast<float>(Screen::height()) - (ui.y + ui.height);
                    if (at.x + margin < ui.x || at.x - margin > ui.x + ui.width) continue;
                    ++over;
                    EXPECT_LE(at.y + margin, top + 0.5f) << "frame " << i;
                }
            }
        }
        EXPECT_GT(over, 30) << "level " << level << ": the vehicle passed over the stick";
    }
    Screen::SetSize(w0, h0);
}

// Every shipped map's opening at two screen shapes, drawn over a magenta target without a clear
// (the backdrop and the ground paint every pixel): the backdrop leaves to opaque ground what the
// ground covers, and no pixel between the two may be left unfilled.
TEST(WorldFrameTest, EveryShippedMapsOpeningFillsEveryPixel) {
    const struct { int width, height; } shapes[] = {{540, 1170}, {768, 1024}};
    const int w0 = Screen::width(), h0 = Screen::height();
    const Color magenta{1, 0, 1, 1};
    int maps = 0;
    for (; Resources::LoadPrefab("Maps/Map" + std::to_string(maps)); ++maps)
        for (const auto& shape : shapes) {
            SCOPED_TRACE(testing::Message() << "map " << maps << " at " << shape.width << "x" << shape.height);
            Screen::SetSize(shape.width, shape.height);
            ShippedLevel level(maps + 1);
            ASSERT_NE(level.game, nullptr);
            for (int i = 0; i < 30; ++i) level.scene.Frame(kFrame);
            auto& rs = RenderSystem::Of(level.scene);
            std::string error;
            ASSERT_TRUE(rs.UseOffscreen(shape.width, shape.height, &error)) << error;
            DrawList frame;
            rs.BuildFrame(frame, rs.CurrentView());
            EXPECT_TRUE(frame.coversTarget());
            rs.device()->Draw(DrawList{}, magenta);
            rs.device()->Present();
            rs.device()->Draw(frame, magenta);
            auto pixels = rs.device()->ReadPixels(error);
            ASSERT_NE(pixels, nullptr) << error;
            const std::vector<uint8_t>& rgba = pixels->pixels();
            int unfilled = 0;
            size_t first = 0;
            for (size_t i = 0; i < rgba.size(); i += 4)
                if (rgba[i] == 255 && rgba[i + 1] == 0 && rgba[i + 2] == 255 && unfilled++ == 0) first = i / 4;
            EXPECT_EQ(unfilled, 0) << "the first at " << first % static_cast<size_t>(shape.width) << ", "
                                   << first / static_cast<size_t>(shape.width);
        }
    EXPECT_GE(maps, 30);
    Screen::SetSize(w0, h0);
}

// The camera never looks below the ground it shows: the game's camera rig learns, map by map, the
// bottom of the lowest terrain piece under the view (not kill zones, not bodies that fall).
TEST(CamTest, TheRigLearnsTheFloorUnderTheViewMapByMap) {
    struct Case {
        int level;
        float floor;  // under the view at the spawn point
        float lowest;  // of the whole map
    } cases[] = {
        {1, -7.5f, -7.5f},  // Map0: one ground piece, 7.5 m deep
        {7, -6, -8.8f},  // Map6: its start is 6 m deep; the ledge far off reaches 8.8 m down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        ShippedLevel level(c.level);
        auto* rig = Camera::main()->GetComponent<FollowCamera>();
        ASSERT_NE(rig, nullptr);
        for (int i = 0; i < 3; ++i) level.scene.Frame(kFrame);
        EXPECT_NEAR(rig->floorY, c.floor, 0.01f);
        EXPECT_NEAR(game::Cam::FloorOf(*level.game->map()), c.lowest, 0.01f);
    }
    // The next map brings its own floor: Map1's ground is 6 m deep.
    ShippedLevel level(1);
    ASSERT_TRUE(level.Play());
    level.game->Win();
    level.game->set_state(States::Home);
    for (int i = 0; i < 4; ++i) level.scene.Frame(kFrame);
    EXPECT_EQ(level.game->map()->gameObject()->name, "Map1(Clone)");
    EXPECT_NEAR(Camera::main()->GetComponent<FollowCamera>()->floorY, -6, 0.01f);
}

// What a frame reads of the store (the level shown over the game, whether effects may sound) is
// kept between frames and read again the frame after a stored value changed.
TEST(StoredSettingsTest, TheLevelLabelAndTheHumFollowTheStoreTheFrameAfterItChanges) {
    ShippedLevel level(3);
    ASSERT_TRUE(level.Play());
    for (int i = 0; i < 30; ++i) level.scene.Frame(kFrame);
    SceneObject* label = level.root->Find("Canvas/MenuGame/LevelNumber");
    ASSERT_NE(label, nullptr);
    Text* text = label->GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text.find('3'), std::string::npos) << text->text;
    zorvan::kitbag::ZVManager* hub = game::ZVBehaviour::ZVMANAGER.get();
    ASSERT_TRUE(hub && hub->soundManager && hub->dataManager);
    AudioSource* hum = hub->soundManager->FindEffectAudioSource("engine_hum");
    ASSERT_NE(hum, nullptr);
    ASSERT_TRUE(hum->isPlaying());

    level.saves.store.SetInt("LEVEL1", 7);
    hub->dataManager->SetSoundEffect(false);
    level.scene.Frame(kFrame);
    EXPECT_NE(text->text.find('7'), std::string::npos) << text->text;
    EXPECT_FALSE(hum->isPlaying());

    hub->dataManager->SetSoundEffect(true);
    level.scene.Frame(kFrame);
    hum = hub->soundManager->FindEffectAudioSource("engine_hum");
    ASSERT_NE(hum, nullptr);
    EXPECT_TRUE(hum->isPlaying());
}

}  // namespace
