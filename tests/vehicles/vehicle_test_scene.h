#pragma once
// A bare scene for the vehicle tests: a published Player with its PlayerInput, and helpers to
// set the shared input and step the physics one frame at a time.
#include <memory>

#include "engine/scene/scene.h"
#include "vehicles/player.h"
#include "vehicles/player_input.h"

namespace vehicles_testing {

constexpr float kStep = 0.02f;  // one physics step per frame

class VehicleScene {
public:
    VehicleScene() {
        scene = std::make_unique<engine::Scene>();
        playerObject = scene->CreateObject("Player");
        player = playerObject->AddComponent<game::Player>();
        input = playerObject->AddComponent<game::PlayerInput>();
        player->playerInput = input;
    }
    ~VehicleScene() { game::ZVBehaviour::PLAYER.Reset(); }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) scene->Frame(kStep);
    }
    void SetInput(float x, float y) { input->input = {x, y}; }

    std::unique_ptr<engine::Scene> scene;
    engine::SceneObject* playerObject = nullptr;
    game::Player* player = nullptr;
    game::PlayerInput* input = nullptr;
};

}  // namespace vehicles_testing
