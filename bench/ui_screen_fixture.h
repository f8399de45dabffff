/*
 * Builds the widget tree alone: layout is left to the caller's first frame or layout call. The
 * widgets are direct children of the returned root, so a benchmark can reach one by path, such as
 * "Button0/Label", and restyle it before measuring.
 */
#pragma once
// The 40-widget screen the UI and render benchmarks measure: 16 buttons with an image and a label
// each, and 8 radial gauges, in a game screen's proportions.
#include <functional>
#include <string>

#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

inline engine::SceneObject* BuildFortyWidgetScreen(engine::Scene& scene, float buttonAlpha,
                                                   std::function<void()> onClick = {}) {
    using namespace engine;
    SceneObject* root = scene.CreateObject("Canvas");
    root->AddComponent<Canvas>();
    for (int i = 0; i < 16; ++i) {
        SceneObject* b = root->CreateChild("Button" + std::to_string(i));
        auto* rt = b->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        // A grid of four by four: i = 5 is column 1, row 1, so x = 150 + 300 = 450 and y = 300 +
        // 300 = 600. Steps of 300 leave gaps of 40 across and 100 down.
        rt->anchoredPosition = {150.0f + static_cast<float>(i % 4) * 300, 300.0f + static_cast<float>(i / 4) * 300};
        rt->sizeDelta = {260, 200};
        b->AddComponent<Image>()->color = {0.9f, 0.5f, 0.1f, buttonAlpha};
        auto* button = b->AddComponent<Button>();
        // The default `onClick` is empty and adds no listener; otherwise all 16 buttons share the
        // one callback.
        if (onClick) button->onClick.AddListener(onClick);
        SceneObject* l = b->CreateChild("Label");
        auto* lrt = l->AddComponent<RectTransform>();
        lrt->anchorMin = {0, 0};
        lrt->anchorMax = {1, 1};
        lrt->sizeDelta = {};
        auto* t = l->AddComponent<Text>();
        t->text = "Level " + std::to_string(i + 1);
        t->fontSize = 48;
        // The label lies over its button, so it must not take the tap itself.
        t->raycastTarget = false;
    }
    for (int i = 0; i < 8; ++i) {
        SceneObject* g = root->CreateChild("Gauge" + std::to_string(i));
        auto* rt = g->AddComponent<RectTransform>();
        rt->anchoredPosition = {static_cast<float>(i - 4) * 140, 1000};
        rt->sizeDelta = {120, 120};
        auto* img = g->AddComponent<Image>();
        img->imageType = ImageType::Filled;
        img->fillMethod = FillMethod::Radial360;
        // Fills run from 0.1 to 0.8, so no gauge is empty or full.
        img->SetFillAmount(0.1f + 0.1f * static_cast<float>(i));
        img->raycastTarget = false;
    }
    return root;
}
