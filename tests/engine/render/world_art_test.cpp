#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/render/draw_list.h"
#include "engine/render/ground_renderer.h"
#include "engine/render/hazard_renderer.h"
#include "engine/render/render_device.h"
#include "engine/render/water_renderer.h"
#include "engine/render/world_backdrop.h"
#include "engine/render/world_theme.h"
#include "engine/temp_resources.h"
#include "render_fixture.h"

using namespace engine;
using render_test::ColorNear;

namespace {

// A block of ground from (x0, y0) to (x1, y1) as two triangles, wound as asked.
std::shared_ptr<Mesh> Block(float x0, float y0, float x1, float y1, bool clockwise = false) {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}, {x0, y0, 0}};
    m->triangles = clockwise ? std::vector<int>{0, 1, 2, 0, 2, 3} : std::vector<int>{0, 2, 1, 0, 3, 2};
    return m;
}

TEST(GroundTopEdgesTest, UpwardFacesOnlyLeftToRightWhateverTheWinding) {
    struct Case {
        const char* what;
        std::shared_ptr<Mesh> mesh;
        std::vector<std::pair<Vec2, Vec2>> tops;
    };
    auto cliff = std::make_shared<Mesh>();  // a top, a 45 degree slope, an 80 degree drop, a wall
    cliff->vertices = {{0, 2, 0}, {4, 2, 0}, {6, 0, 0}, {6.3f, -1.7f, 0}, {6.3f, -3, 0}, {0, -3, 0}};
    cliff->triangles = {0, 5, 1, 1, 5, 4, 1, 4, 2, 2, 4, 3};
    const Case cases[] = {
        {"counter-clockwise block", Block(0, -2, 5, 0), {{{0, 0}, {5, 0}}}},
        {"clockwise block", Block(0, -2, 5, 0, true), {{{0, 0}, {5, 0}}}},
        {"top and slope, not the steep drop", cliff, {{{0, 2}, {4, 2}}, {{4, 2}, {6, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto tops = GroundTopEdges(*c.mesh);
        ASSERT_EQ(tops.size(), c.tops.size());
        for (const auto& want : c.tops) {
            bool found = false;
            for (const auto& got : tops) found |= got.first == want.first && got.second == want.second;
            EXPECT_TRUE(found) << "missing (" << want.first.x << ", " << want.first.y << ") -> (" << want.second.x
                               << ", " << want.second.y << ")";
        }
    }
}

// A far grey layer and a near green one, low enough that ground and roofs can hide them.
std::vector<HillLayer> TwoHills() {
    HillLayer far, near;
    far.color = far.rimColor = {0.5f, 0.5f, 0.5f, 1};
    far.baseline = 2;
    far.height = 3;
    near.color = {0, 0.6f, 0, 1};
    near.rimColor = {0.3f, 0.8f, 0.3f, 1};
    near.baseline = -1;
    near.height = 2;
    return {far, near};
}

// A band from x = -14 in `pieces` pieces 0.35 m wide (shorter than a cover column), between the
// heights `top(x)` and `bottom(x)`.
template <class Top, class Bottom> std::shared_ptr<Mesh> Strip(int pieces, Top top, Bottom bottom) {
    auto mesh = std::make_shared<Mesh>();
    for (int i = 0; i <= pieces; ++i) {
        const float x = -14 + 0.35f * static_cast<float>(i);
        mesh->vertices.push_back({x, top(x), 0});
        mesh->vertices.push_back({x, bottom(x), 0});
        if (i == 0) continue;
        const int t = 2 * i, b = t + 1;
        mesh->triangles.insert(mesh->triangles.end(), {t - 2, b, t, t - 2, b - 2, b});
    }
    return mesh;
}

// The area, in pixels, of the triangles of the items whose sorting order `counted` accepts.
template <class Counted> double AreaOf(const DrawList& list, Counted counted) {
    double area = 0;
    for (const DrawItem& item : list.items()) {
        if (!counted(item.key.order)) continue;
        for (uint32_t k = 0; k < item.indexCount; k += 3) {
            auto at = [&](uint32_t j) {
                return list.vertices()[item.firstVertex + list.indices()[item.firstIndex + k + j]].position;
            };
            const Vec2 a = at(0), b = at(1), d = at(2);
            area += std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) / 2;
        }
    }
    return area;
}

class WorldArtTest : public render_test::RenderFixture {
protected:
    // `drawn` (a frame with work left out) and `whole` are each drawn over a magenta frame: a pixel
    // neither fills keeps it. `drawn` must fill every pixel and match `whole` within 1.5/255.
    void ExpectSameFrame(const DrawList& drawn, const DrawList& whole) {
        const Color magenta{1, 0, 1, 1};
        std::string error;
        auto draw = [&](const DrawList& list) {
            rs->device()->Draw(DrawList{}, magenta);
            rs->device()->Present();
            rs->device()->Draw(list, magenta);
            auto pixels = rs->device()->ReadPixels(error);
            rs->device()->Present();
            return pixels;
        };
        auto got = draw(drawn), want = draw(whole);
        ASSERT_TRUE(got && want) << error;
        auto near = [](Color a, Color b, float tolerance) {
            return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
                std::abs(a.b - b.b) <= tolerance;
        };
        int unfilled = 0, differ = 0;
        for (int y = 0; y < got->height(); ++y)
            for (int x = 0; x < got->width(); ++x) {
                const Color g = got->GetPixel(x, y);
                unfilled += near(g, magenta, 0.01f);
                differ += !near(g, want->GetPixel(x, y), 1.5f / 255);
            }
        EXPECT_EQ(unfilled, 0);
        EXPECT_EQ(differ, 0);
    }
};

// Distinct colours, so each band can be told at a glance.
GroundStyle BandStyle() {
    GroundStyle s;
    s.edge = {1, 1, 1, 1};
    s.surface = {0, 1, 0, 1};
    s.shadow = {0, 0.5f, 0, 1};
    s.body = {1, 0, 0, 1};
    s.deep = {0.2f, 0, 0, 1};
    s.side = {1, 0, 1, 1};
    s.edgeWidth = 0.3f;
    s.surfaceDepth = 0.6f;
    s.shadowDepth = 0.2f;
    s.sideWidth = 0.5f;
    s.deepDepth = 5;
    s.speckDensity = 0;
    return s;
}

TEST_F(WorldArtTest, GroundIsDrawnInBandsAndReachesBelowItsMesh) {
    SceneObject* o = scene.CreateObject("Ground");
    o->AddComponent<MeshFilter>()->SetSharedMesh(Block(-3, -4, 8, 0));
    auto* ground = o->AddComponent<GroundRenderer>();
    ground->style = BandStyle();
    ground->reach = 5;
    Capture();
    EXPECT_TRUE(ColorNear(At({1, 0.15f}), ground->style.edge)) << "light edge above the surface line";
    EXPECT_TRUE(ColorNear(At({1, -0.3f}), ground->style.surface)) << "surface strip";
    // The body darkens with depth, then keeps the deep colour down to `reach` below the mesh.
    Color high = At({1, -1.5f}), low = At({1, -4.5f});
    EXPECT_GT(high.r, low.r + 0.3f);
    EXPECT_TRUE(ColorNear(At({1, -8.5f}), ground->style.deep));
    EXPECT_TRUE(ColorNear(At({1, -9.5f}), render_test::kBackground)) << "nothing below the reach";
    EXPECT_TRUE(ColorNear(At({-2.85f, -6}), ground->style.side)) << "the steep left face has its side band";
    EXPECT_TRUE(ColorNear(At({-3.3f, -2}), render_test::kBackground)) << "nothing outside the left face";
}

// A piece of ground forty times as long as the screen is wide hands on only the triangles that
// reach onto the screen, and the frame shows what its whole art shows there.
TEST_F(WorldArtTest, LongGroundCostsOnlyWhatIsOnScreen) {
    SceneObject* o = scene.CreateObject("Ground");
    o->AddComponent<MeshFilter>()->SetSharedMesh(Block(-200, -4, 200, 0));
    auto* ground = o->AddComponent<GroundRenderer>();
    ground->style = BandStyle();
    ground->style.speckDensity = 0.5f;  // stones all along it
    ground->reach = 5;
    Capture();
    const Mesh& art = ground->art();
    EXPECT_LT(rs->lastFrame().triangleCount() * 20, art.triangles.size() / 3);

    const RenderView view = rs->lastView();
    DrawList whole;
    whole.Begin(nullptr, {});
    for (size_t i = 0; i < art.vertices.size(); ++i)
        whole.AddVertex({view.WorldToPixel(art.vertices[i]), art.colors[i], {}});
    for (size_t i = 0; i + 2 < art.triangles.size(); i += 3)
        whole.AddTriangle(static_cast<uint32_t>(art.triangles[i]), static_cast<uint32_t>(art.triangles[i + 1]),
                          static_cast<uint32_t>(art.triangles[i + 2]));
    std::string error;
    rs->device()->Draw(whole, render_test::kBackground);
    auto want = rs->device()->ReadPixels(error);
    rs->device()->Present();
    ASSERT_TRUE(want) << error;
    EXPECT_EQ(frame->pixels(), want->pixels());
}

TEST_F(WorldArtTest, KillZoneStripesAlternateAndCostOnlyWhatIsOnScreen) {
    SceneObject* o = scene.CreateObject("Zone");
    o->transform().SetPosition({0, -6, 0});
    auto* hazard = o->AddComponent<HazardRenderer>();
    hazard->size = {400, 4};  // a long zone: only its part on screen is cut into stripes
    hazard->style.stripeWidth = 0.5f;
    Capture();
    std::set<int> seen;
    int changes = 0;
    bool lastWarning = false;
    for (float x = -4.5f; x <= 4.5f; x += 0.05f) {
        Color c = At({x, -6});
        bool warning = ColorNear(c, hazard->style.warning, 0.05f);
        bool stripe = ColorNear(c, hazard->style.stripe, 0.05f);
        EXPECT_TRUE(warning || stripe) << "at x " << x << ": (" << c.r << ", " << c.g << ", " << c.b << ")";
        if (x > -4.5f && warning != lastWarning) ++changes;
        lastWarning = warning;
        seen.insert(warning ? 1 : stripe ? 2 : 0);
    }
    EXPECT_GE(changes, 10) << "stripes about every 0.7 m across 9 m";
    EXPECT_TRUE(seen.count(1) && seen.count(2));
    // Teeth stand on the top edge (at y = -4), in the warning colour on their left flank.
    EXPECT_TRUE(ColorNear(At({0.1f, -3.8f}), hazard->style.warning, 0.05f) ||
                ColorNear(At({0.35f, -3.8f}), hazard->style.warning, 0.05f));
    EXPECT_LT(rs->lastFrame().triangleCount(), 1500u);
}

TEST_F(WorldArtTest, BackdropFillsTheScreenAndEachLayerMovesByItsParallax) {
    auto theme = std::make_shared<WorldTheme>();
    theme->skyTop = {0, 0, 1, 1};
    theme->skyHorizon = {0.5f, 0.5f, 1, 1};
    HillLayer far, near;
    far.color = far.rimColor = {0.5f, 0.5f, 0.5f, 1};
    far.parallax = 0.1f;
    far.baseline = -2;
    far.height = 3;
    near.color = near.rimColor = {0, 0.6f, 0, 1};
    near.parallax = 0.4f;
    near.baseline = -6;
    near.height = 2;
    theme->hills = {far, near};
    // Frames of the camera's background first: a pixel the backdrop missed would keep it.
    Capture();
    Capture();
    SceneObject* o = scene.CreateObject("Backdrop");
    o->AddComponent<WorldBackdrop>()->theme = theme;
    Capture();
    EXPECT_TRUE(ColorNear(frame->GetPixel(100, 1), theme->skyTop, 0.02f));
    EXPECT_TRUE(ColorNear(frame->GetPixel(100, 399), near.color)) << "the near hills reach the bottom";
    // It paints every pixel, so the frame is drawn without a clear: nothing of the camera's
    // background may show anywhere, edges included.
    EXPECT_TRUE(rs->lastFrame().coversTarget());
    for (int y = 0; y < 400; y += (y == 392 ? 7 : 8))
        for (int x = 0; x < 200; x += (x == 192 ? 7 : 8))
            ASSERT_FALSE(ColorNear(frame->GetPixel(x, y), render_test::kBackground)) << x << ", " << y;

    // The camera climbs 5 m: the far layer's foot goes down 0.5 m on screen, the near one's 2 m,
    // so in the world the near foot now shows at -6 + (1 - 0.4) x 5 = -3.
    float horizon = WorldBackdrop::HorizonRow(*theme, rs->lastView());
    camera->transform().SetPosition({0, 5, -10});
    Capture();
    EXPECT_NEAR(WorldBackdrop::HorizonRow(*theme, rs->lastView()) - horizon, 5 * 0.1f * 20, 0.5f);
    EXPECT_TRUE(ColorNear(At({0, -3.3f}), near.color));
    EXPECT_TRUE(ColorNear(At({0, 13}), theme->skyTop, 0.2f)) << "sky above every crest";
}

// Opaque ground whose body reaches below the bottom of the screen hides the nearest hills under
// it: the backdrop leaves those pixels to the ground, and the frame is the one drawn with the
// whole backdrop, with no pixel left unfilled (the frame is drawn without a clear). Ground whose
// body ends on the screen hides nothing of it.
TEST_F(WorldArtTest, TheBackdropLeavesToOpaqueGroundWhatItCoversDownToTheBottom) {
    auto theme = std::make_shared<WorldTheme>();
    theme->hills = TwoHills();
    auto* backdrop = scene.CreateObject("Backdrop")->AddComponent<WorldBackdrop>();
    backdrop->theme = theme;
    const struct {
        float bottom, reach;
        bool covers;
    } cases[] = {{-12, 5, true}, {-6, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bottom);
        // A rolling surface across the screen (10 m wide) in pieces shorter than a cover column.
        auto mesh = Strip(
            80, [](float x) { return -4 + 0.8f * std::sin(x * 1.7f); }, [&](float) { return c.bottom; });
        SceneObject* o = scene.CreateObject("Ground");
        o->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        auto* ground = o->AddComponent<GroundRenderer>();
        ground->style = BandStyle();
        ground->style.edgeWidth = 0.05f;  // a lip of one pixel above the surface
        ground->reach = c.reach;
        scene.Frame(0.02f);

        const RenderView view = rs->CurrentView();
        DrawList drawn, whole;
        rs->BuildFrame(drawn, view);
        backdrop->Collect(whole, view);  // with no ground cover known: the whole backdrop
        ground->Collect(whole, view);
        whole.Sort();
        auto nearArea = [&](const DrawList& list) {
            return AreaOf(list, [&](int order) { return order == backdrop->sortingOrder + 3; });
        };
        if (c.covers) EXPECT_LT(nearArea(drawn), nearArea(whole) * 0.5);
        else EXPECT_NEAR(nearArea(drawn), nearArea(whole), 1.0);

        EXPECT_TRUE(drawn.coversTarget());
        ExpectSameFrame(drawn, whole);
        scene.DestroyImmediate(o);
    }
}

// A roof whose mesh reaches above the top of the screen hides the sky and the hills under it, with
// ground below it whose body reaches below the bottom of the screen: the backdrop leaves those
// pixels to them, and the frame is the one drawn with the whole backdrop, with no pixel left
// unfilled. A roof whose top is on the screen hides nothing of it.
TEST_F(WorldArtTest, TheBackdropLeavesToAnOpaqueRoofWhatItCoversFromTheTop) {
    auto theme = std::make_shared<WorldTheme>();
    theme->skyTop = {0.2f, 0.4f, 0.9f, 1};
    theme->skyHorizon = {0.7f, 0.85f, 1, 1};
    theme->hills = TwoHills();
    auto* backdrop = scene.CreateObject("Backdrop")->AddComponent<WorldBackdrop>();
    backdrop->theme = theme;
    // Ground whose surface waves through the far hills, its body below the bottom of the screen.
    auto floorMesh = Strip(
        80, [](float x) { return 1.5f + 0.8f * std::sin(x * 1.3f); }, [](float) { return -12.0f; });
    SceneObject* floorObject = scene.CreateObject("Ground");
    floorObject->AddComponent<MeshFilter>()->SetSharedMesh(floorMesh);
    auto* ground = floorObject->AddComponent<GroundRenderer>();
    ground->style = BandStyle();
    ground->style.edgeWidth = 0.05f;
    ground->reach = 5;
    const struct {
        float top;
        bool covers;
    } cases[] = {{8, false}, {12, true}};
    double withoutRoof = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        // From off the left edge to a wall 1.5 m right of the middle, its underside waving over
        // the sky and the far hills, in pieces shorter than a cover column.
        auto mesh = Strip(
            44, [&](float) { return c.top; }, [](float x) { return 4 + 1.5f * std::sin(x * 1.7f); });
        SceneObject* o = scene.CreateObject("Roof");
        o->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        auto* roof = o->AddComponent<GroundRenderer>();
        roof->style = BandStyle();
        roof->style.side = {0.6f, 0.3f, 0, 1};  // not the magenta an unfilled pixel keeps
        roof->reach = 0;
        scene.Frame(0.02f);

        const RenderView view = rs->CurrentView();
        DrawList drawn, whole;
        rs->BuildFrame(drawn, view);
        backdrop->Collect(whole, view);  // with no ground cover known: the whole backdrop
        roof->Collect(whole, view);
        ground->Collect(whole, view);
        whole.Sort();
        // The sky's and the hills' triangles (not the sun's and the clouds').
        auto backdropArea = [&](const DrawList& list) {
            return AreaOf(list, [&](int order) {
                order -= backdrop->sortingOrder;
                return order >= 0 && order != 1 && order <= 3;
            });
        };
        const double screen = 200.0 * 400.0;
        EXPECT_NEAR(backdropArea(whole), screen, 1.0);
        // The ground below covers a third of the screen or more, the roof a tenth.
        if (c.covers) EXPECT_LT(backdropArea(drawn), withoutRoof - 0.1 * screen);
        else EXPECT_LT(backdropArea(drawn), screen * 0.67);
        withoutRoof = backdropArea(drawn);

        EXPECT_TRUE(drawn.coversTarget());
        ExpectSameFrame(drawn, whole);
        scene.DestroyImmediate(o);
    }
}

TEST_F(WorldArtTest, WaterSurfaceRollsWithTimeWithinItsWaveHeight) {
    SceneObject* o = scene.CreateObject("Water");
    o->AddComponent<MeshFilter>()->SetSharedMesh(Block(-5, -4, 5, 0));
    auto* water = o->AddComponent<WaterRenderer>();
    // Opaque here, so the colours read back are the style's own.
    water->style.foam.a = water->style.top.a = water->style.deep.a = 1;
    float lo = 0, hi = 0;
    bool moved = false;
    for (int i = 0; i < 50; ++i) {
        float now = water->Wave(1.3f, i * 0.1);
        lo = std::min(lo, now);
        hi = std::max(hi, now);
        moved |= std::fabs(now - water->Wave(1.3f, 0)) > water->style.waveHeight * 0.3f;
    }
    EXPECT_TRUE(moved);
    EXPECT_GE(lo, -water->style.waveHeight);
    EXPECT_LE(hi, water->style.waveHeight);
    Capture();
    EXPECT_TRUE(ColorNear(At({0, -3.9f}), water->style.deep, 0.08f)) << "deep colour at the bottom";
    EXPECT_TRUE(ColorNear(At({0, 1}), render_test::kBackground)) << "nothing above the waves";
}

// A value a loop steps by, or a count, out of range would draw without end: the theme is refused
// and the error names the field.
TEST(WorldThemeTest, RefusesSizesThatWouldDrawWithoutEnd) {
    const std::pair<const char*, const char*> cases[] = {
        {R"("hills": [{ "wavelength": 0 }])", "hills/0/wavelength"},
        {R"("decorSpacing": [0, 0])", "decorSpacing/x"},
        {R"("hazard": { "stripeWidth": 0 })", "hazard/stripeWidth"},
        {R"("cloudCount": 100000)", "cloudCount"},
        {R"("water": { "waveLength": -1 })", "water/waveLength"},
        {R"("ground": { "deepDepth": 0 })", "ground/deepDepth"},
    };
    for (const auto& [field, name] : cases) {
        SCOPED_TRACE(field);
        TempResources res;
        res.Write("Theme.json", std::string(R"({ "type": "WorldTheme", )") + field + " }");
        std::string error;
        EXPECT_FALSE(Resources::TryLoadAsset("Theme", error));
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    TempResources res;
    res.Write("Theme.json", R"({ "type": "WorldTheme", "hills": [{ "wavelength": 10 }] })");
    std::string error;
    EXPECT_TRUE(std::dynamic_pointer_cast<WorldTheme>(Resources::TryLoadAsset("Theme", error))) << error;
}

}  // namespace
