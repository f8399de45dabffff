#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/screen.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/game_scene_fixture.h"
#include "services/i18n_element.h"
#include "services/i18n_manager.h"
#include "services/i18n_resources_manager.h"
#include "services/zv_manager.h"

using namespace engine;

namespace {

std::string PathOf(const SceneObject* o) {
    std::string path = o->name;
    for (const SceneObject* p = o->parent(); p; p = p->parent()) path = p->name + "/" + path;
    return path;
}

// Every translated label of every screen (the game's and the services hub's), shown in every
// language the game ships, at the portrait sizes players have: each fits its rectangle.
TEST(TranslatedScreens, EveryLabelFitsItsRectangleInEveryLanguage) {
    FreshSaveStore saves;
    Scene scene;
    ASSERT_NE(game_testing::StartShippedGame(scene), nullptr);
    scene.Frame(1.0f / 60);
    auto* hub = zorvan::kitbag::ZVManager::instance.get();
    ASSERT_TRUE(hub && hub->i18nManager);
    std::vector<zorvan::kitbag::I18nElement*> labels;
    for (const auto& root : scene.roots())
        for (auto* label : root->GetComponentsInChildren<zorvan::kitbag::I18nElement>(true)) labels.push_back(label);
    ASSERT_GE(labels.size(), 10u);
    // Show every screen at once: each label is checked against its own rectangle. Twice: a screen
    // part shown by the first pass may hide another (the win screen's gauge hides the next button).
    for (int pass = 0; pass < 2; ++pass)
        for (auto* label : labels)
            for (SceneObject* o = label->gameObject(); o; o = o->parent()) o->SetActive(true);

    const std::vector<std::pair<int, int>> screens{{1080, 1920}, {1080, 2340}, {1080, 2520}, {1536, 2048}};
    for (const auto& [lang, table] : hub->i18nManager->i18NResourcesManager->i18ns) {
        hub->i18nManager->SetLanguage(lang);
        for (const auto& [w, h] : screens) {
            Screen::SetSize(w, h);
            scene.Frame(1.0f / 60);
            for (auto* label : labels) {
                const Text* text = label->GetComponent<Text>();
                ASSERT_NE(text, nullptr);
                EXPECT_FALSE(text->Overflows())
                    << lang << " at " << w << "x" << h << ": \"" << text->text << "\" overflows "
                    << PathOf(label->gameObject()) << " (" << text->renderedSize().x << " x " << text->renderedSize().y
                    << " in " << text->rectTransform()->rect().width << " x " << text->rectTransform()->rect().height
                    << ")";
            }
        }
    }
}

}  // namespace
