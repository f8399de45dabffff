/*
 * Decides whether the player may be asked for a rating, draws the dialog and acts on the answer.
 * The conditions live in the save store, so they outlast the session, while _root tracks the one
 * dialog on screen. Show checks the conditions, records the showing and builds the widgets; their
 * buttons lead to Rate or Close, and Rate ends in Close as well. Configure has to come first for
 * the rate button to open a store page.
 */
#include "sdk/rating_prompt.h"

#include <ctime>
#include <string>

#include "engine/platform/app_info.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/save_store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace sdk {
namespace {

engine::SceneObject* Widget(engine::Scene& scene, engine::SceneObject* parent, const char* name, engine::Vec2 anchorMin,
                            engine::Vec2 anchorMax, engine::Vec2 position, engine::Vec2 size) {
    engine::SceneObject* o = scene.CreateObject(name, parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
}

engine::Text* Label(engine::Scene& scene, engine::SceneObject* parent, const std::string& text, float size,
                    engine::Color color) {
    // Fills the parent but is 40 units narrower, which leaves a margin of 20 on either side of the
    // text.
    engine::SceneObject* o = Widget(scene, parent, "Label", {0, 0}, {1, 1}, {0, 0}, {-40, 0});
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    return t;
}

int Now() { return static_cast<int>(std::time(nullptr)); }

}  // namespace

RatingPrompt& RatingPrompt::Get() {
    static RatingPrompt prompt;
    return prompt;
}

void RatingPrompt::Configure(std::string storePage, std::string packageName) {
    _storePage = std::move(storePage);
    _packageName = std::move(packageName);
}

// Refuses after a rating, after kMaxShows showings, or within a day of the last one. A stored time
// of 0 means it was not shown before. After a showing at time T, T + 86399 is still refused and T
// + 86400 is allowed.
bool RatingPrompt::MayShow() const {
    engine::SaveStore& store = engine::SaveStore::Current();
    if (store.GetInt(kRatedKey, 0) == 1) return false;
    if (store.GetInt(kShownCountKey, 0) >= kMaxShows) return false;
    const int last = store.GetInt(kLastShownKey, 0);
    return last == 0 || Now() - last >= kSecondsBetweenShows;
}

bool RatingPrompt::Show(engine::Scene& scene, bool force, const Texts& texts) {
    // A dialog already up counts as success, without being counted as another showing or built
    // twice.
    if (IsShown()) return true;
    if (!force && !MayShow()) return false;
    engine::SaveStore& store = engine::SaveStore::Current();
    // Forced showings are counted too, so they use up the allowance and restart the day's wait for
    // unforced ones.
    store.SetInt(kShownCountKey, store.GetInt(kShownCountKey, 0) + 1);
    store.SetInt(kLastShownKey, Now());

    engine::SceneObject* root = Widget(scene, nullptr, "RatingPrompt", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 95;
    canvas->expand = true;  // the shade covers the whole screen
    _root = root;
    engine::SceneObject* shade = Widget(scene, root, "Shade", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    shade->AddComponent<engine::Image>()->color = {0, 0, 0, 0.7f};
    engine::SceneObject* window = Widget(scene, root, "Window", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 900});
    window->AddComponent<engine::Image>()->color = {0.18f, 0.29f, 0.45f, 1};
    engine::SceneObject* title = Widget(scene, window, "tTitle", {0.5f, 1}, {0.5f, 1}, {0, -130}, {900, 150});
    Label(scene, title, texts.title, 80, {1, 1, 1, 1});

    _stars = 5;
    for (int i = 0; i < 5; ++i) {
        engine::SceneObject* star = Widget(scene, window, ("bStar" + std::to_string(i + 1)).c_str(), {0.5f, 0.5f},
                                           {0.5f, 0.5f}, {-340.0f + 170.0f * static_cast<float>(i), 60}, {160, 160});
        star->AddComponent<engine::Image>()->color = {0, 0, 0, 0};
        Label(scene, star, "\u2605", 130, {1, 0.8f, 0.1f, 1});
        auto* button = star->AddComponent<engine::Button>();
        // Copied for the listener, because i has moved on by the time the star is tapped. Tapping
        // the third star sets _stars to 3, paints k = 0 to 2 gold and the other two grey.
        const int stars = i + 1;
        button->onClick.AddListener([this, stars] {
            _stars = stars;
            if (!_root) return;
            for (int k = 0; k < 5; ++k) {
                // This path must match the names given to the window, stars and labels above; a
                // star that is not found is skipped.
                engine::SceneObject* s = _root->Find("Window/bStar" + std::to_string(k + 1) + "/Label");
                if (auto* t = s ? s->GetComponent<engine::Text>() : nullptr)
                    t->color = k < stars ? engine::Color{1, 0.8f, 0.1f, 1} : engine::Color{0.45f, 0.5f, 0.6f, 1};
            }
        });
    }
    engine::SceneObject* rate = Widget(scene, window, "bRate", {0.5f, 0}, {0.5f, 0}, {0, 290}, {800, 170});
    rate->AddComponent<engine::Image>()->color = {0.18f, 0.66f, 0.31f, 1};
    Label(scene, rate, texts.rate, 64, {1, 1, 1, 1});
    rate->AddComponent<engine::Button>()->onClick.AddListener([this] { Rate(); });
    engine::SceneObject* later = Widget(scene, window, "bNotNow", {0.5f, 0}, {0.5f, 0}, {0, 100}, {800, 140});
    later->AddComponent<engine::Image>()->color = {0.36f, 0.44f, 0.56f, 1};
    Label(scene, later, texts.notNow, 56, {1, 1, 1, 1});
    later->AddComponent<engine::Button>()->onClick.AddListener([this] { Close(); });
    return true;
}

void RatingPrompt::Rate() {
    // Stored whatever number of stars is chosen, and even without a store page; from then on only
    // a forced Show brings the dialog back.
    engine::SaveStore::Current().SetInt(kRatedKey, 1);
    if (!_storePage.empty()) engine::AppInfo::OpenURL(_storePage + _packageName);
    Close();
}

bool RatingPrompt::IsShown() const { return static_cast<bool>(_root); }

void RatingPrompt::Close() {
    engine::SceneObject* root = _root.get();
    // Cleared before the object is destroyed, so IsShown turns false at once and a second Close
    // does nothing.
    _root.Reset();
    if (root)
        if (engine::Scene* scene = engine::Scene::Current()) scene->Destroy(root);
}

}  // namespace sdk
