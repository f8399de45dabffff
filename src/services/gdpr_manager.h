#pragma once
// The consent dialog: three steps (ask, explain, choose), the toggles for analytics and
// personalised ads, and the privacy pages of the maker and its partners. Accepting all stores
// both consents; saving the choice stores what the toggles show; either way the dialog closes and
// the caller's action runs. The dialog's window fits the step it shows: each part of the step
// keeps its authored gap to the part above, and a wrapped text takes the height its lines need,
// so every step and every language gets the same even gaps.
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
class RectTransform;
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
    // The dialog's panel, centred on the screen; its height follows the step shown.
    engine::Ref<engine::RectTransform> window;
    float windowPadding = 80;  // reference pixels under a step's last part
    // The maker first, then its advertising and attribution partners in alphabetical order.
    std::vector<Privacy> privacies = DefaultPrivacies();

    static std::vector<Privacy> DefaultPrivacies();

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override;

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

    // A part of a step anchored to the window's top, as authored (reference pixels below the top).
    struct Part {
        engine::Ref<engine::RectTransform> rect;
        engine::Ref<engine::Text> text;  // a wrapped text: its height follows its lines
        float top = 0, height = 0;
        float fitted = -1;  // the height it was given
    };
    struct StepParts {
        engine::Ref<engine::SceneObject> step;
        std::vector<Part> parts;
    };
    // The height a part takes now: a wrapped text's lines (its authored height when nothing could
    // be rendered), or the authored height.
    static float HeightOf(const Part& part);
    void RecordParts();
    bool NeedsFit(const StepParts& step) const;
    void FitWindow(StepParts& step);

    std::function<void()> _action;
    std::vector<StepParts> _steps;
    engine::Ref<engine::SceneObject> _fittedStep;
};

}  // namespace zorvan::kitbag
