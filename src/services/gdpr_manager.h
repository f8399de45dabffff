#pragma once
// The consent dialog: three steps (ask, explain, choose), the toggles for analytics and
// personalised ads, and the privacy pages of the maker and its partners. Accepting all stores
// both consents; saving the choice stores what the toggles show; either way the dialog closes and
// the caller's action runs.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/resources.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "services/base_manager.h"

namespace engine {
class Button;
class Text;
class Toggle;
}  // namespace engine

namespace zorvan::kitbag {

class GdprManager : public BaseManager {
public:
    struct Privacy {
        std::string label;
        std::string link;
        bool display = true;
    };

    engine::Ref<engine::SceneObject> canvas;
    std::shared_ptr<engine::Prefab> pfBPrivacy;
    engine::Ref<engine::SceneObject> gridPrivacies;
    engine::Ref<engine::SceneObject> step1, step2, step3;
    engine::Ref<engine::Button> bS1Accept, bS1No, bS2Accept, bS2Next, bS3Accept, bS3Back;
    engine::Ref<engine::Toggle> togAnalytics, togAds;
    std::vector<engine::Ref<engine::Text>> texts;
    // The maker first, then its advertising and attribution partners in alphabetical order.
    std::vector<Privacy> privacies = DefaultPrivacies();

    static std::vector<Privacy> DefaultPrivacies();

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnStart() override;

    // Opens the dialog on its first step; `action` runs when it closes.
    void Show(std::function<void()> action);
    bool IsShown() const;

private:
    void ShowStep(engine::SceneObject* step);
    void HideAll();
    void AcceptAll();
    void SaveChoice();
    void Close();
    void NameTheGame();

    std::function<void()> _action;
};

}  // namespace zorvan::kitbag
