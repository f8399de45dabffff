/*
 * Runs a consent dialog of three steps and stores the player's answers for analytics and ads. Show
 * sets the toggles from the stored choices, holds the caller's action and opens the first step;
 * the buttons wired in OnCreate move between steps or end in AcceptAll or SaveChoice. Both write
 * through the data manager, then call Close, which hides the dialog, passes the analytics choice
 * to the attribution services and runs the action. Meanwhile OnLateUpdate refits the visible step
 * when its wrapped texts change height, working from the layout that RecordParts noted at
 * creation.
 */
#include "services/gdpr_manager.h"

#include <cmath>

#include "engine/common/log.h"
#include "engine/platform/app_info.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"
#include "services/i18n_manager.h"
#include "services/mmp_manager.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(GdprManager, "GdprManager", engine::priority::kService);

std::vector<GdprManager::Privacy> GdprManager::DefaultPrivacies() {
    // Entries 3, 14 and 15 are partners the game does not work with at present: kept, not shown.
    return {
        {"Zorvan Corp", "https://zorvan.example/privacy", true},
        {"Adbrook", "https://adbrook.example/privacy", true},
        {"Admeridian", "https://admeridian.example/privacy", false},
        {"Arclight Ads", "https://arclight-ads.example/privacy", true},
        {"Beaconfield", "https://beaconfield.example/privacy", true},
        {"Brightlane Media", "https://brightlane.example/privacy", true},
        {"Cobalt Exchange", "https://cobalt-exchange.example/privacy", true},
        {"Driftwood Analytics", "https://driftwood.example/privacy", true},
        {"Emberpath", "https://emberpath.example/privacy", true},
        {"Fernway Mobile", "https://fernway.example/privacy", true},
        {"Glimmer Network", "https://glimmer.example/privacy", true},
        {"Harbor Metrics", "https://harbor-metrics.example/privacy", true},
        {"Ironleaf", "https://ironleaf.example/privacy", true},
        {"Juniper Reach", "https://juniper-reach.example/privacy", false},
        {"Kestrel Ads", "https://kestrel-ads.example/privacy", false},
        {"Lumen Grid", "https://lumen-grid.example/privacy", true},
        {"Moonharbor", "https://moonharbor.example/privacy", true},
        {"Northwind Attribution", "https://northwind.example/privacy", true},
        {"Quillstone", "https://quillstone.example/privacy", true},
    };
}

void GdprManager::Reflect(engine::Reflector& r) {
    BaseManager::Reflect(r);
    r("canvas", canvas);
    r("pfBPrivacy", pfBPrivacy);
    r("gridPrivacies", gridPrivacies);
    r("step1", step1);
    r("step2", step2);
    r("step3", step3);
    r("bS1Accept", bS1Accept);
    r("bS1No", bS1No);
    r("bS2Accept", bS2Accept);
    r("bS2Next", bS2Next);
    r("bS3Accept", bS3Accept);
    r("bS3Back", bS3Back);
    r("togAnalytics", togAnalytics);
    r("togAds", togAds);
    r("texts", texts);
    r("window", window);
    r("windowPadding", windowPadding);
}

void GdprManager::OnCreate() {
    if (ZVManager* hub = zvManager()) hub->gdprManager = this;
    if (pfBPrivacy && pfBPrivacy->root && gridPrivacies) {
        for (const Privacy& privacy : privacies) {
            if (!privacy.display) continue;
            engine::SceneObject* button = scene()->Instantiate(*pfBPrivacy->root, gridPrivacies.get());
            if (!button) continue;
            button->SetActive(true);
            if (auto labels = button->GetComponentsInChildren<engine::Text>(true); !labels.empty())
                labels.front()->SetText(privacy.label);
            if (auto* click = button->GetComponent<engine::Button>()) {
                // Copied into the listener, which outlives this loop and so does not depend on the
                // list.
                const std::string link = privacy.link;
                click->onClick.AddListener([link] { engine::AppInfo::OpenURL(link); });
            }
        }
    } else {
        engine::Log::Error("GdprManager: no privacy button template or grid", gameObject());
    }
    HideAll();
    engine::Ref<GdprManager> self = this;
    // Turns a member function into a click listener that first checks the component is still
    // there.
    auto on = [self](void (GdprManager::*action)()) {
        return [self, action] {
            if (GdprManager* g = self.get()) (g->*action)();
        };
    };
    // Holds a pointer to the member, not to the step itself, so the step is looked up at each
    // click.
    auto show = [self](engine::Ref<engine::SceneObject> GdprManager::*step) {
        return [self, step] {
            if (GdprManager* g = self.get()) g->ShowStep((g->*step).get());
        };
    };
    if (bS1Accept) bS1Accept->onClick.AddListener(on(&GdprManager::AcceptAll));
    if (bS2Accept) bS2Accept->onClick.AddListener(on(&GdprManager::AcceptAll));
    if (bS1No) bS1No->onClick.AddListener(show(&GdprManager::step2));
    if (bS3Back) bS3Back->onClick.AddListener(show(&GdprManager::step2));
    if (bS2Next) bS2Next->onClick.AddListener(show(&GdprManager::step3));
    if (bS3Accept) bS3Accept->onClick.AddListener(on(&GdprManager::SaveChoice));
    // Taken while the parts still have their authored places, since FitWindow overwrites sizes and
    // positions.
    RecordParts();
}

void GdprManager::RecordParts() {
    _steps.clear();
    for (engine::SceneObject* step : {step1.get(), step2.get(), step3.get()}) {
        if (!step) continue;
        StepParts& entry = _steps.emplace_back();
        entry.step = step;
        for (const auto& child : step->children()) {
            auto* rt = child->GetComponent<engine::RectTransform>();
            if (!rt || rt->anchorMin.y != 1 || rt->anchorMax.y != 1) continue;  // not stacked from the top
            Part part;
            part.rect = rt;
            part.height = rt->sizeDelta.y;
            // Distance from the parent's top edge down to the part's top edge: at y -50 with
            // height 40 and pivot 0.5 it is -(-50 + 20) = 30. FitWindow applies the inverse.
            part.top = -(rt->anchoredPosition.y + part.height * (1 - rt->pivot.y));
            // Only a wrapped text is measured again later; other parts keep their authored height.
            if (auto* text = child->GetComponent<engine::Text>(); text && text->wrap) part.text = text;
            entry.parts.push_back(part);
        }
    }
}

float GdprManager::HeightOf(const Part& part) {
    constexpr float kTextMargin = 6;  // reference pixels of room round a wrapped text's lines
    if (const engine::Text* text = part.text.get()) {
        const float lines = text->renderedSize().y;
        if (lines > 0) return std::ceil(lines) + kTextMargin;
    }
    return part.height;
}

bool GdprManager::NeedsFit(const StepParts& step) const {
    // The steps share one window, so a change of step calls for a fit. Within a step only a text
    // height off by more than half a pixel does, which keeps the two layout passes from running
    // every frame.
    if (_fittedStep.get() != step.step.get()) return true;
    for (const Part& part : step.parts)
        if (part.text && part.rect && part.rect->gameObject()->activeSelf() &&
            std::fabs(HeightOf(part) - part.fitted) > 0.5f)
            return true;
    return false;
}

// Stacks the active parts in child order, keeping the authored gaps, so the children must be
// listed from top to bottom. With parts authored at 20 to 60 and 70 to 100, a first text grown
// from 40 to 66 ends at 86; the second then starts at 86 + (70 - 60) = 96 and ends at 126, to
// which the window adds its padding.
void GdprManager::FitWindow(StepParts& step) {
    engine::UiSystem& ui = engine::UiSystem::Of(*scene());
    ui.Layout();  // the texts wrap at their laid-out widths
    float bottom = 0, authoredBottom = 0;
    bool first = true;
    for (Part& part : step.parts) {
        engine::RectTransform* rt = part.rect.get();
        // A hidden part moves neither bottom, so its authored space stays in the gap before the
        // next part.
        if (!rt || !rt->gameObject()->activeSelf()) continue;
        const float height = HeightOf(part);
        const float top = first ? part.top : bottom + (part.top - authoredBottom);
        rt->sizeDelta.y = height;
        rt->anchoredPosition.y = -top - height * (1 - rt->pivot.y);
        part.fitted = height;
        bottom = top + height;
        authoredBottom = part.top + part.height;
        first = false;
    }
    // With no part placed, the window keeps its size.
    if (engine::RectTransform* panel = window.get(); panel && !first) panel->sizeDelta.y = bottom + windowPadding;
    _fittedStep = step.step;
    ui.Layout();  // this frame is drawn as fitted
}

void GdprManager::OnLateUpdate() {
    if (!canvas || !canvas->activeSelf()) return;
    for (StepParts& step : _steps)
        if (engine::SceneObject* o = step.step.get(); o && o->activeSelf()) {
            if (NeedsFit(step)) FitWindow(step);
            // ShowStep leaves at most one step active, so the first one found is the only one.
            return;
        }
}

void GdprManager::OnStart() {
    // The texts are translated by their labels' own components (created when a step first shows),
    // so the game's name goes in after the translation: when a step shows, and after each change
    // of language.
    ZVManager* hub = zvManager();
    if (hub && hub->i18nManager) {
        engine::Ref<GdprManager> self = this;
        hub->i18nManager->onChange.AddListener([self] {
            if (GdprManager* g = self.get()) g->NameTheGame();
        });
    }
}

void GdprManager::NameTheGame() {
    const std::string name = engine::AppInfo::ProductName();
    for (auto& ref : texts) {
        engine::Text* text = ref.get();
        if (!text) continue;
        std::string value = text->text;
        // The search goes on after the inserted name; starting again at the same place would never
        // end for a name that itself contains "[GAME]".
        for (size_t at = value.find("[GAME]"); at != std::string::npos; at = value.find("[GAME]", at + name.size()))
            value.replace(at, 6, name);
        text->SetText(value);
    }
}

void GdprManager::Show(std::function<void()> action) {
    ZVManager* hub = zvManager();
    if (hub && hub->dataManager) {
        // Set without notifying, so showing the stored choice does not count as the player
        // changing it.
        if (togAnalytics) togAnalytics->SetIsOnWithoutNotify(hub->dataManager->GetGdprAnalytics());
        if (togAds) togAds->SetIsOnWithoutNotify(hub->dataManager->GetGdprAds());
    }
    _action = std::move(action);
    ShowStep(step1.get());
}

bool GdprManager::IsShown() const { return canvas && canvas->activeSelf(); }

void GdprManager::ShowStep(engine::SceneObject* step) {
    // Order matters: hiding first leaves a single step active, and the name goes in last because
    // activating a step can write translated text with "[GAME]" in it.
    HideAll();
    if (canvas) canvas->SetActive(true);
    if (step) step->SetActive(true);
    NameTheGame();
}

void GdprManager::HideAll() {
    if (canvas) canvas->SetActive(false);
    for (auto* step : {step1.get(), step2.get(), step3.get()})
        if (step) step->SetActive(false);
}

void GdprManager::AcceptAll() {
    if (ZVManager* hub = zvManager(); hub && hub->dataManager) {
        hub->dataManager->SetGdprAnalytics(true);
        hub->dataManager->SetGdprAds(true);
    }
    Close();
}

void GdprManager::SaveChoice() {
    if (ZVManager* hub = zvManager(); hub && hub->dataManager) {
        // A toggle missing from the scene counts as a refusal.
        hub->dataManager->SetGdprAnalytics(togAnalytics ? togAnalytics->isOn : false);
        hub->dataManager->SetGdprAds(togAds ? togAds->isOn : false);
    }
    Close();
}

void GdprManager::Close() {
    // Hidden before the action runs, so an action that shows the dialog again leaves it open.
    HideAll();
    // The attribution services follow the player's analytics choice as soon as it is made.
    if (ZVManager* hub = zvManager(); hub && hub->mmpManager && hub->dataManager)
        hub->mmpManager->SetConsent(hub->dataManager->GetGdprAnalytics());
    // The action runs once: a second close must not repeat what the caller asked for.
    std::function<void()> action = std::move(_action);
    // Emptied before the call, so an action that calls Show keeps the new action it stored; the
    // move alone does not promise an empty function.
    _action = nullptr;
    if (action) action();
}

}  // namespace zorvan::kitbag
