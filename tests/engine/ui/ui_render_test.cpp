#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/carousel.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/text.h"
#include "ui_test_scene.h"

using namespace engine;

namespace {

class UiRenderTest : public ui_testing::UiTest {};

bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.08f && std::abs(a.g - b.g) < 0.08f && std::abs(a.b - b.b) < 0.08f;
}

// Pixel of the frame at a reference point of the canvas (the frame's rows go from the top).
Color At(const Texture& frame, Vec2 screen) {
    return frame.GetPixel(static_cast<int>(screen.x), frame.height() - 1 - static_cast<int>(screen.y));
}

// A menu drawn offscreen on a landscape target: letterbox bars, a panel, a gauge filled to half,
// a pressed button and a label, checked at probe pixels.
TEST_F(UiRenderTest, AMenuDrawsOffscreenWithItsFillsTintsAndText) {
    SetScreen(800, 600);
    MakeCanvas();
    AddWidget("Panel", {0, 0, 1248, 2688})->GetComponent<Image>()->color = {0.1f, 0.2f, 0.6f, 1};
    auto* gauge = AddWidget("Gauge", {124, 2000, 1000, 200})->GetComponent<Image>();
    gauge->color = {0, 1, 0, 1};
    gauge->imageType = ImageType::Filled;
    gauge->SetFillAmount(0.5f);
    SceneObject* play = AddWidget("Play", {324, 800, 600, 300});
    play->GetComponent<Image>()->color = {1, 0.5f, 0, 1};
    play->AddComponent<Button>();
    SceneObject* label = AddWidget("Label", {124, 300, 1000, 300});
    label->GetComponent<Image>()->color = Color::Clear();
    auto* text = label->AddComponent<Text>();
    text->text = "PLAY";
    text->fontSize = 200;
    text->color = Color::White();
    Down(0, {624, 950});  // the button is held: drawn with its pressed tint
    Frame();

    auto& rs = RenderSystem::Of(scene);
    rs.fallbackView.background = {1, 0, 1, 1};
    std::string error;
    auto frame = rs.CaptureFrame(&error);
    ASSERT_TRUE(frame) << error;
    ASSERT_EQ(frame->width(), 800);
    if (const char* dir = std::getenv("SLOPESHIFT_SCREENSHOT_DIR"))
        frame->SavePng(std::string(dir) + "/ui_menu.png", error);

    EXPECT_TRUE(Near(At(*frame, {20, 300}), {1, 0, 1, 1}));  // the bar beside the canvas
    EXPECT_TRUE(Near(At(*frame, ScreenOf({40, 40})), {0.1f, 0.2f, 0.6f, 1}));
    EXPECT_TRUE(Near(At(*frame, ScreenOf({300, 2100})), {0, 1, 0, 1}));  // filled half
    EXPECT_TRUE(Near(At(*frame, ScreenOf({900, 2100})), {0.1f, 0.2f, 0.6f, 1}));  // empty half
    EXPECT_TRUE(Near(At(*frame, ScreenOf({624, 950})), Color{1, 0.5f, 0, 1} * Color{0.78f, 0.78f, 0.78f, 1}));
    // Some pixels of the label's box are white text, the rest the panel.
    int white = 0;
    for (float x = 124; x < 1124; x += 4)
        for (float y = 300; y < 600; y += 4) white += Near(At(*frame, ScreenOf({x, y})), Color::White());
    EXPECT_GT(white, 50);
    EXPECT_LT(white, 250 * 75 / 2);
}

// A picture whose upper half is red and lower half blue keeps its way up on screen, also when a
// vertical fill from the bottom shows only part of it.
TEST_F(UiRenderTest, SpritesKeepTheirWayUpWhenDrawnWholeOrFilled) {
    SetScreen(624, 1344);
    MakeCanvas();
    auto tex = Texture::Create(4, 4, {0, 0, 1, 1});
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) tex->SetPixel(x, y, {1, 0, 0, 1});  // rows from the top
    tex->filterMode = TextureFilter::Point;
    auto sprite = Sprite::Create(tex);
    auto* whole = AddWidget("Whole", {100, 1000, 400, 400})->GetComponent<Image>();
    whole->sprite = sprite;
    auto* filled = AddWidget("Filled", {700, 1000, 400, 400})->GetComponent<Image>();
    filled->sprite = sprite;
    filled->imageType = ImageType::Filled;
    filled->fillMethod = FillMethod::Vertical;
    filled->SetFillAmount(0.25f);
    Frame();
    std::string error;
    auto& rs = RenderSystem::Of(scene);
    rs.fallbackView.background = Color::Black();
    auto frame = rs.CaptureFrame(&error);
    ASSERT_TRUE(frame) << error;
    EXPECT_TRUE(Near(At(*frame, ScreenOf({300, 1300})), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(At(*frame, ScreenOf({300, 1100})), {0, 0, 1, 1}));
    EXPECT_TRUE(Near(At(*frame, ScreenOf({900, 1050})), {0, 0, 1, 1}));  // the filled bottom quarter
    EXPECT_TRUE(Near(At(*frame, ScreenOf({900, 1150})), Color::Black()));
}

// A carousel centred on its middle panel and a joystick pushed to the right draw their panels
// and knob where their values say.
TEST_F(UiRenderTest, CarouselPanelsAndTheJoystickKnobDrawWhereTheirValuesSay) {
    SetScreen(624, 1344);
    MakeCanvas();
    AddWidget("Back", {0, 0, 1248, 2688})->GetComponent<Image>()->color = {0.2f, 0.2f, 0.2f, 1};
    SceneObject* strip = AddWidget("Carousel", {0, 1800, 1248, 400});
    strip->GetComponent<Image>()->color = {0.3f, 0.3f, 0.3f, 1};
    SceneObject* content = strip->CreateChild("Content");
    content->AddComponent<RectTransform>()->sizeDelta = {300, 400};
    const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        SceneObject* panel = AddWidget("Panel" + std::to_string(i), {0, 0, 300, 400}, content);
        panel->GetComponent<RectTransform>()->pivot = {0.5f, 0};
        panel->GetComponent<Image>()->color = colours[i];
    }
    auto* carousel = strip->AddComponent<Carousel>();
    carousel->spacing = 400;
    carousel->CenterOn(1, false);

    SceneObject* base = AddWidget("Stick", {100, 300, 400, 400});
    base->GetComponent<Image>()->color = {0.5f, 0.5f, 0.5f, 1};
    SceneObject* knob = base->CreateChild("Knob");
    knob->AddComponent<RectTransform>()->sizeDelta = {80, 80};
    knob->AddComponent<Image>()->raycastTarget = false;
    auto* stick = base->AddComponent<Joystick>();
    stick->handle = knob->GetComponent<RectTransform>();
    Down(0, {300, 500});
    Frame();
    Move(0, {700, 500});  // pushed right, past the rim
    Frame();

    std::string error;
    auto frame = RenderSystem::Of(scene).CaptureFrame(&error);
    ASSERT_TRUE(frame) << error;
    if (const char* dir = std::getenv("SLOPESHIFT_SCREENSHOT_DIR"))
        frame->SavePng(std::string(dir) + "/ui_controls.png", error);
    EXPECT_TRUE(Near(At(*frame, ScreenOf({624, 2000})), {0, 1, 0, 1}));  // panel 1 in the middle
    EXPECT_TRUE(Near(At(*frame, ScreenOf({224, 2000})), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(At(*frame, ScreenOf({1024, 2000})), {0, 0, 1, 1}));
    EXPECT_TRUE(Near(At(*frame, ScreenOf({480, 500})), Color::White()));  // the knob at the rim
    EXPECT_TRUE(Near(At(*frame, ScreenOf({300, 500})), {0.5f, 0.5f, 0.5f, 1}));  // the centre left bare
}

// A rounded button leaves its corners to what lies under it and stands on a darker lip; a text
// with an outline and a shadow draws them around and under its face; a canvas group fades
// everything below it without touching the graphics' own colours.
TEST_F(UiRenderTest, RoundedImagesOutlinedTextsAndFadedGroupsDrawAsAuthored) {
    SetScreen(624, 1344);
    MakeCanvas();
    AddWidget("Back", {0, 0, 1248, 2688})->GetComponent<Image>()->color = {0, 0, 0, 1};
    auto* button = AddWidget("Button", {224, 1800, 800, 400})->GetComponent<Image>();
    button->color = {1, 0.5f, 0, 1};
    button->cornerRadius = 120;
    button->depth = 40;
    button->depthShade = 0.5f;
    SceneObject* label = AddWidget("Label", {124, 1000, 1000, 400});
    label->GetComponent<Image>()->color = Color::Clear();
    auto* text = label->AddComponent<Text>();
    text->text = "I";
    text->fontSize = 300;
    text->color = Color::White();
    text->outlineColor = {0, 0, 1, 1};
    text->outlineWidth = 24;
    text->shadowColor = {1, 0, 0, 1};
    text->shadowOffset = {0, -120};
    SceneObject* faded = AddWidget("Faded", {224, 200, 800, 400});
    faded->GetComponent<Image>()->color = {1, 1, 1, 1};
    faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Frame();

    std::string error;
    auto frame = RenderSystem::Of(scene).CaptureFrame(&error);
    ASSERT_TRUE(frame) << error;
    if (const char* dir = std::getenv("SLOPESHIFT_SCREENSHOT_DIR"))
        frame->SavePng(std::string(dir) + "/ui_styles.png", error);
    EXPECT_TRUE(Near(At(*frame, ScreenOf({624, 2000})), {1, 0.5f, 0, 1}));  // the face
    EXPECT_TRUE(Near(At(*frame, ScreenOf({232, 2192})), {0, 0, 0, 1}));  // a corner cut off
    EXPECT_TRUE(Near(At(*frame, ScreenOf({232, 2000})), {1, 0.5f, 0, 1}));  // the straight edge is not
    EXPECT_TRUE(Near(At(*frame, ScreenOf({624, 1780})), {0.5f, 0.25f, 0, 1}));  // the lip below
    // Along a row through the glyph: the outline's blue on both sides of the white face.
    bool blue = false, white = false;
    for (float x = 500; x < 750; x += 2) {
        const Color c = At(*frame, ScreenOf({x, 1200}));
        blue |= Near(c, {0, 0, 1, 1});
        white |= Near(c, Color::White());
    }
    EXPECT_TRUE(blue);
    EXPECT_TRUE(white);
    // The shadow shows below the glyph's foot.
    bool red = false;
    for (float x = 500; x < 750; x += 2) red |= Near(At(*frame, ScreenOf({x, 1020})), {1, 0, 0, 1});
    EXPECT_TRUE(red);
    EXPECT_TRUE(Near(At(*frame, ScreenOf({624, 400})), {0.5f, 0.5f, 0.5f, 1}));  // half of white on black
}

// A rounded button held by a finger sinks onto its lip, its label with it: the band the lip showed
// below it is the face's colour until the finger lifts.
TEST_F(UiRenderTest, AHeldRoundedButtonSinksOntoItsLip) {
    SetScreen(624, 1344);
    MakeCanvas();
    AddWidget("Back", {0, 0, 1248, 2688})->GetComponent<Image>()->color = {0, 0, 0, 1};
    SceneObject* button = AddWidget("Button", {224, 1000, 800, 400});
    auto* image = button->GetComponent<Image>();
    image->color = {1, 0.5f, 0, 1};
    image->cornerRadius = 100;
    image->depth = 60;
    image->depthShade = 0.5f;
    auto* b = button->AddComponent<Button>();
    b->pressedColor = Color::White();  // the sink alone tells the press here
    // A white bar along the face's foot, drawn by a child.
    SceneObject* bar = AddWidget("Bar", {0, 0, 800, 20}, button);
    bar->GetComponent<Image>()->raycastTarget = false;
    struct Probe {
        Color band, bar;
    };
    auto probe = [&] {
        std::string error;
        auto frame = RenderSystem::Of(scene).CaptureFrame(&error);
        EXPECT_TRUE(frame) << error;
        if (!frame) return Probe{};
        return Probe{At(*frame, ScreenOf({624, 980})), At(*frame, ScreenOf({624, 970}))};
    };
    Frame();
    Probe up = probe();
    EXPECT_TRUE(Near(up.band, {0.5f, 0.25f, 0, 1}));
    EXPECT_TRUE(Near(up.bar, {0.5f, 0.25f, 0, 1}));
    Down(0, {624, 1200});
    Frame();
    Probe held = probe();
    EXPECT_TRUE(Near(held.band, {1, 0.5f, 0, 1}));  // the face, 42 pixels lower
    EXPECT_TRUE(Near(held.bar, Color::White()));  // and the bar with it
    Up(0, {624, 1200});
    Frame();
    EXPECT_TRUE(Near(probe().band, {0.5f, 0.25f, 0, 1}));
}

}  // namespace

namespace {

// A rounded panel of an opaque colour fills its inside without blending and blends only its soft
// rim; a translucent one blends all of it. Both look the same as when blended whole.
TEST_F(UiRenderTest, ARoundedOpaquePanelBlendsOnlyItsRim) {
    SetScreen(624, 1344);
    MakeCanvas();
    AddWidget("Back", {0, 0, 1248, 2688})->GetComponent<Image>()->color = {0, 0, 0, 1};
    auto* panel = AddWidget("Panel", {224, 1000, 800, 400})->GetComponent<Image>();
    panel->cornerRadius = 100;
    auto& rs = RenderSystem::Of(scene);
    struct Case {
        Color colour, inside;
        bool blendedInside;
    };
    for (const Case& c :
         {Case{{1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}, false}, Case{{1, 0.5f, 0, 0.5f}, {0.5f, 0.25f, 0, 1}, true}}) {
        panel->color = c.colour;
        Frame();
        std::string error;
        auto frame = rs.CaptureFrame(&error);
        ASSERT_TRUE(frame) << error;
        const RenderDevice::FrameStats& stats = rs.device()->lastStats();
        EXPECT_EQ(stats.opaqueTriangles > 2, !c.blendedInside);  // more than the back's two
        EXPECT_GT(stats.blendedTriangles, 0u);  // the rim
        EXPECT_TRUE(Near(At(*frame, ScreenOf({624, 1200})), c.inside));
        EXPECT_TRUE(Near(At(*frame, ScreenOf({230, 1006})), {0, 0, 0, 1}));  // outside the round corner
        EXPECT_TRUE(Near(At(*frame, ScreenOf({230, 1200})), c.inside));  // inside the straight side
    }
}

}  // namespace
