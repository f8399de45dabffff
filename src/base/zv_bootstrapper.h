#pragma once
// Creates the services hub before the game scene loads, so every component finds it at creation.

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

class ZVBootstrapper {
public:
    // Clones the "ZVManager" template and keeps the clone for the whole run. Null (with an error
    // in the log) when the template is missing; the game then runs without its services.
    static engine::SceneObject* ExecuteZVManager(engine::Scene& scene);
};

}  // namespace game
