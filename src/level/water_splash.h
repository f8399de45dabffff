#pragma once
// A splash where a body drops into water: on the water's trigger, a body entering it faster than
// `minSpeed` downwards gets `fxSplash` cloned where it meets the surface (the trigger's top
// edge). The parts of one vehicle (chassis, wheels) landing together make one splash. It only
// draws: it never pushes anything. The splashes are a few clones played again and again (a
// fountain's ball splashes every second or two), so a steady level allocates nothing for them.
#include <array>
#include <memory>
#include <vector>

#include "engine/physics/collider_2d.h"
#include "engine/render/particle_system.h"
#include "engine/resources/resources.h"
#include "engine/scene/component.h"

namespace game {

class WaterSplash : public engine::Component {
public:
    std::shared_ptr<engine::Prefab> fxSplash;
    float minSpeed = 1.5f;  // m/s downwards
    // Another part of a body that splashed (its wheels: bodies under the same outermost body)
    // entering within this time makes no second splash.
    float quiet = 0.5f;  // seconds

    void Reflect(engine::Reflector& r) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    int splashCount() const { return _splashes; }

    static constexpr int kClones = 3;

private:
    struct Clone {
        engine::Ref<engine::SceneObject> root;
        std::vector<engine::Ref<engine::ParticleSystem>> effects;
        bool Done() const;
    };
    Clone* Next();

    struct Recent {
        engine::Handle body;
        double time = -1e9;
    };

    std::array<Clone, kClones> _clones;
    std::array<Recent, 4> _recent;
    int _oldest = 0;
    int _nextRecent = 0;
    int _splashes = 0;
};

}  // namespace game
