#pragma once
// The coins of a win's reward moment: they pop out of the vehicle where the level was won and
// fly, one after another, along the right side of the screen into the coin counter, which swells
// a little as each lands. They are pictures on the win screen under its title, panels and buttons
// (the object holding them comes first among the screen's children), so they never hide what the
// screen says, and they keep clear of the buttons below the vehicle. Showing the screen plays them
// once; hiding it puts them away. The coin pictures are made on the first win and kept.
#include <vector>

#include "base/zv_behaviour.h"
#include "engine/common/math.h"
#include "engine/scene/ref.h"
#include "engine/ui/rect_transform.h"

namespace game {

class CoinFlight : public ZVBehaviour {
public:
    engine::Ref<engine::RectTransform> target;  // where the coins land: the counter's coin
    engine::Ref<engine::SceneObject> coin;  // a hidden coin picture, cloned for each coin
    int count = 14;
    float popSeconds = 0.3f;  // out of the vehicle to where each coin hangs
    float flySeconds = 0.6f;  // from there into the counter
    float stagger = 0.06f;  // between two coins leaving
    float popRadius = 200;  // reference pixels around the vehicle
    float punchScale = 1.3f;  // the counter's coin at the peak of a landing
    float punchSeconds = 0.16f;
    // Where the coins come from when no vehicle is on screen, in fractions of the screen from its
    // lower-left corner; they never start lower than it, which keeps them above the buttons.
    engine::Vec2 fallbackOrigin{0.5f, 0.45f};

    void Reflect(engine::Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    // Starts the coins now from the vehicle (showing the screen does it).
    void Play();
    bool playing() const { return _playing; }
    int landed() const { return _landed; }
    // The coin pictures, shown while in the air.
    const std::vector<engine::Ref<engine::SceneObject>>& coins() const { return _coins; }

private:
    void MakeCoin();
    void Place(float elapsed);
    void PutAway();

    std::vector<engine::Ref<engine::SceneObject>> _coins;
    engine::Vec2 _origin;  // in fractions of the screen, lower-left origin
    float _time = 0;
    float _punch = 0;  // 1 at the peak of a landing, falling to 0
    int _landed = 0;
    bool _playing = false;
};

}  // namespace game
