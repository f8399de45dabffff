#pragma once
// A scene with one canvas on a chosen screen size, widgets placed by their rectangle in
// reference pixels, and pointer input fed through the input layer as the windowed game feeds it.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace ui_testing {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { SetScreen(624, 1344); }
    void TearDown() override { engine::Screen::SetSize(_savedW, _savedH); }

    void SetScreen(int w, int h) { engine::Screen::SetSize(w, h); }

    engine::Canvas* MakeCanvas() {
        engine::SceneObject* o = scene.CreateObject("Canvas");
        o->AddComponent<engine::RectTransform>();
        canvas = o->AddComponent<engine::Canvas>();
        return canvas;
    }

    // A child of `parent` (the canvas when null) covering `rect` in reference pixels measured from
    // the parent's lower-left corner, with an image so that pointers can hit it.
    engine::SceneObject* AddWidget(const std::string& name, engine::Rect rect, engine::SceneObject* parent = nullptr) {
        if (!parent) parent = canvas ? canvas->gameObject() : MakeCanvas()->gameObject();
        engine::SceneObject* o = parent->CreateChild(name);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = rect.min();
        rt->sizeDelta = rect.size();
        o->AddComponent<engine::Image>();
        return o;
    }

    // Reference pixels of the canvas (from its lower-left corner) to UI screen pixels.
    engine::Vec2 ScreenOf(engine::Vec2 ref) {
        engine::UiSystem::Of(scene).Layout();
        const engine::Rect r = canvas->screenRect();
        return r.min() + ref * canvas->scaleFactor();
    }

    // Pointer input in reference pixels, applied at the next frame.
    void Pointer(int64_t id, engine::PointerPhase phase, engine::Vec2 ref) {
        input().InjectPointer(id, phase, engine::EventSystem::UiToInput(ScreenOf(ref)));
    }
    void Down(int64_t id, engine::Vec2 ref) { Pointer(id, engine::PointerPhase::Down, ref); }
    void Move(int64_t id, engine::Vec2 ref) { Pointer(id, engine::PointerPhase::Move, ref); }
    void Up(int64_t id, engine::Vec2 ref) { Pointer(id, engine::PointerPhase::Up, ref); }
    void Tap(engine::Vec2 ref, int64_t id = 0) {
        Down(id, ref);
        Frame();
        Up(id, ref);
        Frame();
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) scene.Frame(0.02f);
    }

    engine::Input& input() { return engine::Input::Of(scene); }

    engine::Scene scene;
    engine::Canvas* canvas = nullptr;

private:
    int _savedW = engine::Screen::width();
    int _savedH = engine::Screen::height();
};

}  // namespace ui_testing
