#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/image_fill.h"
#include "ui_test_scene.h"

using namespace engine;

namespace {

float Area(const std::vector<Vec2>& tris) {
    float a = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        a += std::fabs(Vec2::Cross(tris[i + 1] - tris[i], tris[i + 2] - tris[i])) / 2;
    return a;
}

bool Covers(const std::vector<Vec2>& tris, Vec2 p) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const float d1 = Vec2::Cross(tris[i + 1] - tris[i], p - tris[i]);
        const float d2 = Vec2::Cross(tris[i + 2] - tris[i + 1], p - tris[i + 1]);
        const float d3 = Vec2::Cross(tris[i] - tris[i + 2], p - tris[i + 2]);
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

struct FillCase {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;
    Vec2 inside, outside;
};

TEST(ImageFill, FilledPartHasTheAreaAndSideTheSettingsGive) {
    // For a square, each eighth of a radial turn covers an eighth of the area; in between the
    // covered area grows with the tangent, so 1/16 of a turn covers 0.5 * 0.5 * tan(22.5°) / 2.
    const float sixteenth = 0.125f * std::tan(kPi / 8);
    const FillCase cases[] = {
        {FillMethod::Horizontal, 0, true, 0.3f, 0.3f, {0.2f, 0.5f}, {0.4f, 0.5f}},
        {FillMethod::Horizontal, 1, true, 0.3f, 0.3f, {0.8f, 0.5f}, {0.6f, 0.5f}},
        {FillMethod::Vertical, 0, true, 0.5f, 0.5f, {0.5f, 0.4f}, {0.5f, 0.6f}},
        {FillMethod::Vertical, 1, true, 0.25f, 0.25f, {0.5f, 0.9f}, {0.5f, 0.7f}},
        // From the bottom, clockwise on screen, a quarter turn covers the lower-left quarter.
        {FillMethod::Radial360, 0, true, 0.25f, 0.25f, {0.25f, 0.25f}, {0.75f, 0.25f}},
        {FillMethod::Radial360, 0, false, 0.25f, 0.25f, {0.75f, 0.25f}, {0.25f, 0.25f}},
        {FillMethod::Radial360, 2, true, 0.5f, 0.5f, {0.9f, 0.5f}, {0.1f, 0.5f}},
        {FillMethod::Radial360, 0, true, 0.125f, 0.125f, {0.4f, 0.1f}, {0.1f, 0.4f}},
        {FillMethod::Radial360, 0, true, 1.0f / 16, sixteenth, {0.48f, 0.1f}, {0.1f, 0.1f}},
        {FillMethod::Radial360, 1, true, 0.75f, 0.75f, {0.25f, 0.75f}, {0.75f, 0.75f}},
        {FillMethod::Radial360, 3, false, 1.0f, 1.0f, {0.01f, 0.99f}, {2, 2}},
        {FillMethod::Horizontal, 0, true, 1.7f, 1.0f, {0.99f, 0.5f}, {1.5f, 0.5f}},  // clamped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " origin " << c.origin << " amount "
                                        << c.amount);
        std::vector<Vec2> tris;
        BuildFillTriangles(c.method, c.origin, c.amount, c.clockwise, tris);
        EXPECT_NEAR(Area(tris), c.area, 1e-5f);
        EXPECT_TRUE(Covers(tris, c.inside));
        EXPECT_FALSE(Covers(tris, c.outside));
    }
}

TEST(ImageFill, NothingIsFilledAtZeroOrBelow) {
    for (float amount : {0.0f, -0.5f, std::nanf("")}) {
        std::vector<Vec2> tris;
        BuildFillTriangles(FillMethod::Radial360, 0, amount, true, tris);
        EXPECT_TRUE(tris.empty());
    }
}

class ImageDrawTest : public ui_testing::UiTest {};

// The drawn triangles of a half-filled image cover the left half of its rectangle on screen.
TEST_F(ImageDrawTest, AFilledImageDrawsOnlyItsFilledPart) {
    MakeCanvas();  // 624 x 1344: half scale
    auto* image = AddWidget("Gauge", {200, 400, 400, 100})->GetComponent<Image>();
    image->imageType = ImageType::Filled;
    image->SetFillAmount(0.5f);
    image->color = {1, 0, 0, 1};
    UiSystem::Of(scene).Layout();
    DrawList list;
    UiSystem::Of(scene).BuildDrawList(list);
    ASSERT_EQ(list.items().size(), 1u);
    EXPECT_EQ(list.items()[0].key.band, DrawBand::Screen);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const RenderVertex& v : list.vertices()) {
        minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
        EXPECT_EQ(v.color, (Color{1, 0, 0, 1}));
    }
    // Renderer pixels: origin top-left, so the rectangle's bottom at y 200 is pixel row 1144.
    EXPECT_FLOAT_EQ(minX, 100);
    EXPECT_FLOAT_EQ(maxX, 200);
    EXPECT_FLOAT_EQ(minY, 1344 - 250);
    EXPECT_FLOAT_EQ(maxY, 1344 - 200);
}

TEST_F(ImageDrawTest, PreservingTheAspectCentresThePictureAtItsProportions) {
    MakeCanvas();
    auto* icon = AddWidget("Icon", {0, 0, 400, 400})->GetComponent<Image>();
    icon->sprite = Sprite::Create(Texture::Create(200, 100, Color::White()));  // twice as wide as tall
    UiSystem::Of(scene).Layout();
    EXPECT_EQ(icon->DrawnRect(), (Rect{0, 0, 400, 400}));  // stretched over the rectangle
    icon->preserveAspect = true;
    EXPECT_EQ(icon->DrawnRect(), (Rect{0, 100, 400, 200}));  // full width, centred vertically
    icon->GetComponent<RectTransform>()->sizeDelta = {400, 50};
    UiSystem::Of(scene).Layout();
    EXPECT_EQ(icon->DrawnRect(), (Rect{150, 0, 100, 50}));  // full height, centred horizontally
}

}  // namespace
