/*
 * Follows text from its string to the screen: size, shrinking, wrapping, alignment, outline and
 * shadow, and what happens when the font is missing. The tests that read textures or vertices make
 * a canvas first, add texts to it and lay out before they look, since the canvas scale decides how
 * many pixels a text gets. Texture versions tell whether a text was rendered again or its picture
 * reused. The last tests need no scene: they check script detection, the reversal of Latin runs
 * inside Arabic, and UTF-8 decoding.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/common/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/font_cache.h"
#include "engine/ui/text.h"
#include "engine/ui/text_script.h"
#include "ui_test_scene.h"

using namespace engine;

namespace {

class TextTest : public ui_testing::UiTest {
protected:
    // The widget comes with an Image, which is removed before the Text is added. The text is then
    // the object's only graphic, and the vertex and item counts below hold.
    Text* AddText(const std::string& s, Rect rect) {
        SceneObject* o = AddWidget("Label", rect);
        DestroyImage(o);
        auto* t = o->AddComponent<Text>();
        t->text = s;
        return t;
    }
    void DestroyImage(SceneObject* o) { scene.DestroyImmediate(o->GetComponent<Image>()); }
    // Opaque pixels of the rendered text.
    static int InkedPixels(const Texture& tex) {
        int n = 0;
        for (int y = 0; y < tex.height(); ++y)
            for (int x = 0; x < tex.width(); ++x) n += tex.GetPixel(x, y).a > 0.5f;
        return n;
    }
};

TEST_F(TextTest, TheDefaultFaceIsDejaVuSansBold) {
    // A substring match, so the folder the font lies in does not matter.
    EXPECT_NE(FontCache::DefaultFontFile().find("DejaVuSans-Bold"), std::string::npos);
}

TEST_F(TextTest, RendersAtItsSizeOnScreenAndRedrawsOnlyOnChange) {
    MakeCanvas();  // half scale: 64 reference pixels are 32 on screen
    Text* t = AddText("Coins: 120 é", {100, 100, 800, 200});
    UiSystem::Of(scene).Layout();
    std::shared_ptr<Texture> tex = t->texture();
    ASSERT_TRUE(tex);
    EXPECT_GT(InkedPixels(*tex), 100);
    // A 32-pixel font needs at least 32 rows, and the upper bound leaves 12 for ascent and
    // descent. A texture made at the reference size of 64 would fail.
    EXPECT_GE(tex->height(), 32);
    EXPECT_LE(tex->height(), 44);
    const uint64_t version = tex->version();
    t->color = {0, 1, 0, 1};  // a colour change is a tint, not a new rendering
    EXPECT_EQ(t->texture()->version(), version);
    t->SetText("Coins: 121 é");
    EXPECT_NE(t->texture()->version(), version);
    // A bigger screen renders the same text with more pixels.
    const int before = t->texture()->height();
    SetScreen(1248, 2688);
    UiSystem::Of(scene).Layout();
    // The scale goes from a half to one, so the height should about double; asking for more than
    // one and a half times leaves room for rounding.
    EXPECT_GT(t->texture()->height(), before * 3 / 2);
}

TEST_F(TextTest, ALineTooWideShrinksToItsRectangleButNotBelowItsFloor) {
    MakeCanvas();
    Text* fits = AddText("SETTINGS", {0, 0, 2000, 200});
    Text* shrinks = AddText("EINSTELLUNGEN", {0, 300, 700, 200});
    Text* tooLong = AddText("A LABEL FAR TOO LONG FOR ANY BUTTON", {0, 600, 300, 200});
    for (Text* t : {fits, shrinks, tooLong}) t->fontSize = 96;
    UiSystem::Of(scene).Layout();
    EXPECT_FALSE(fits->Overflows());
    // A line is about 1.17 times its font size high: 96 gives roughly 112.
    EXPECT_NEAR(fits->renderedSize().y, 112, 24) << "drawn at its own size";
    EXPECT_FALSE(shrinks->Overflows());
    EXPECT_LE(shrinks->renderedSize().x, 700);
    EXPECT_LT(shrinks->renderedSize().y, fits->renderedSize().y);
    // Even at the floor of 57.6 (0.6 times 96), 35 characters would have under 9 pixels each in a
    // width of 300.
    EXPECT_TRUE(tooLong->Overflows()) << "60 % of the size is the floor";
}

TEST_F(TextTest, AlignmentPlacesTheTextInsideItsRectangle) {
    MakeCanvas();
    Text* t = AddText("Play", {100, 100, 800, 200});
    const struct {
        TextAlignment align;
        // -2 puts the text against the far edge, right or top.
        float left, bottom;  // expected corner in UI pixels; -1: centred on that axis
    } cases[] = {
        {TextAlignment::LowerLeft, 50, 50},
        {TextAlignment::UpperRight, -2, -2},
        {TextAlignment::MiddleCenter, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        t->alignment = c.align;
        UiSystem::Of(scene).Layout();
        DrawList list;
        UiSystem::Of(scene).BuildDrawList(list);
        ASSERT_EQ(list.vertices().size(), 4u);
        // The rendered size is in reference pixels and the vertices are in screen pixels, so it is
        // scaled before the two are compared.
        const Vec2 size = t->renderedSize() * canvas->scaleFactor();
        // Vertices: lower-left first, in renderer pixels (y down).
        const Vec2 lowerLeft{list.vertices()[0].position.x, 1344 - list.vertices()[0].position.y};
        // At half scale the rectangle spans 50 to 450 across and 50 to 150 up. A text 120 pixels
        // wide would start at 50 + (400 - 120) / 2 = 190 when centred and at 450 - 120 = 330 when
        // set to the right.
        const float wantX = c.left == -1 ? 50 + (400 - size.x) / 2 : c.left == -2 ? 450 - size.x : c.left;
        const float wantY = c.bottom == -1 ? 50 + (100 - size.y) / 2 : c.bottom == -2 ? 150 - size.y : c.bottom;
        EXPECT_NEAR(lowerLeft.x, wantX, 0.01f);
        EXPECT_NEAR(lowerLeft.y, wantY, 0.01f);
    }
}

TEST_F(TextTest, LinesBreakAtNewlinesAndWhenWrappingAtTheRectangleWidth) {
    MakeCanvas();
    Text* t = AddText("Watch an ad to unlock", {100, 100, 300, 600});
    const Vec2 oneLine = t->renderedSize();
    t->wrap = true;
    const Vec2 wrapped = t->renderedSize();
    // Makes sure the text is too wide on one line; otherwise the wrapped size would prove nothing.
    EXPECT_GT(oneLine.x, 300);
    EXPECT_LE(wrapped.x, 300);
    EXPECT_GE(wrapped.y, oneLine.y * 2);
    // With wrapping off, only the newline can make the second line.
    t->wrap = false;
    t->SetText("Level\n12");
    EXPECT_GE(t->renderedSize().y, oneLine.y * 2);
}

// An outlined, shadowed text is one textured item whose triangles cover each of its pixels once,
// not ten copies of its glyphs; it looks as those copies blended in turn did, and a canvas group
// fades its outline and shadow with its face.
TEST_F(TextTest, AnOutlinedShadowedTextIsDrawnOnceAndLooksAsItsCopiesDid) {
    MakeCanvas();  // half scale
    AddWidget("Back", {0, 0, 1248, 2688})->GetComponent<Image>()->color = {0.5f, 0.5f, 0.5f, 1};
    Text* t = AddText("LEVEL 30", {101.3f, 1000.7f, 1000, 300});  // off the pixel grid: filtered as on screen
    t->fontSize = 120;
    t->shadowColor = {1, 0, 0, 1};
    t->shadowOffset = {0, -12};
    t->outlineColor = {0, 0, 1, 1};
    t->outlineWidth = 6;
    Frame();
    auto& ui = UiSystem::Of(scene);
    auto& rs = RenderSystem::Of(scene);
    std::string error;
    auto drawn = rs.CaptureFrame(&error);
    ASSERT_TRUE(drawn) << error;

    DrawList list;
    ui.BuildDrawList(list);
    ASSERT_EQ(list.items().size(), 2u);  // the backdrop, then the text
    const DrawItem& item = list.items()[1];
    ASSERT_TRUE(item.texture);
    // The text's own texture holds just the face; the item draws a picture with outline and shadow
    // in it.
    EXPECT_NE(item.texture, t->texture());
    double area = 0;
    // Indices count from the item's first vertex. Half the absolute cross product is a triangle's
    // area, whichever way it winds.
    for (uint32_t k = 0; k < item.indexCount; k += 3) {
        const Vec2 a = list.vertices()[item.firstVertex + list.indices()[item.firstIndex + k]].position;
        const Vec2 b = list.vertices()[item.firstVertex + list.indices()[item.firstIndex + k + 1]].position;
        const Vec2 c = list.vertices()[item.firstVertex + list.indices()[item.firstIndex + k + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    EXPECT_LE(area, item.texture->width() * item.texture->height() * 1.001);

    // What the device was asked before: the face's quad (the text drawn plain), again under it in
    // the shadow's colour and eight times round it in the outline's, blended in turn.
    const Color shadow = t->shadowColor, outline = t->outlineColor;
    // With both alphas at zero the text draws as its bare face: four vertices for the backdrop and
    // four for the text. The colours were copied above, as they are needed for the copies and put
    // back later.
    t->shadowColor.a = t->outlineColor.a = 0;
    DrawList plain;
    ui.BuildDrawList(plain);
    ASSERT_EQ(plain.vertices().size(), 8u);
    const float ppu = canvas->scaleFactor();
    DrawList copies;
    copies.Begin(nullptr, {DrawBand::Screen, 0, 0});
    for (uint32_t v = 0; v < 4; ++v) copies.AddVertex(plain.vertices()[v]);
    copies.AddTriangle(0, 1, 2);
    copies.AddTriangle(0, 2, 3);
    copies.Begin(t->texture(), {DrawBand::Screen, 0, 0});
    auto copy = [&](Vec2 offset, Color colour) {
        RenderVertex q[4];
        for (int v = 0; v < 4; ++v) {
            q[v] = plain.vertices()[4 + static_cast<size_t>(v)];
            // Offsets are in reference pixels with y up, while vertices have y down. The shadow's
            // {0, -12} at half scale becomes {0, 6}, six pixels lower on screen.
            q[v].position += Vec2{offset.x, -offset.y} * ppu;
            q[v].color = colour;
        }
        copies.AddQuad(q[0], q[1], q[2], q[3]);
    };
    // Order matters, as later copies cover earlier ones: shadow, then outline, then face.
    copy(t->shadowOffset, shadow);
    // The square root of a half, so the diagonal copies lie as far out as the straight ones: 6
    // reference pixels, 3 on screen.
    constexpr float d = 0.70710678f;
    for (Vec2 dir :
         {Vec2{1, 0}, Vec2{d, d}, Vec2{0, 1}, Vec2{-d, d}, Vec2{-1, 0}, Vec2{-d, -d}, Vec2{0, -1}, Vec2{d, -d}})
        copy(dir * t->outlineWidth, outline);
    copy({}, Color::White());
    rs.device()->Draw(copies, Color::Black());
    auto expected = rs.device()->ReadPixels(error);
    rs.device()->Present();
    ASSERT_TRUE(expected) << error;

    if (const char* dir = std::getenv("SLOPESHIFT_SCREENSHOT_DIR")) {
        drawn->SavePng(std::string(dir) + "/text_outlined.png", error);
        expected->SavePng(std::string(dir) + "/text_outlined_copies.png", error);
    }
    float worst = 0;
    int blue = 0, red = 0;
    Vec2 ring{-1, -1};
    for (int y = 0; y < drawn->height(); ++y)
        for (int x = 0; x < drawn->width(); ++x) {
            const Color a = drawn->GetPixel(x, y), b = expected->GetPixel(x, y);
            worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            if (b.b > 0.97f && b.r < 0.03f && b.g < 0.03f) {
                ++blue;
                // Remembers a pixel of pure outline, which the fade check below probes again.
                ring = {static_cast<float>(x), static_cast<float>(y)};
            }
            red += b.r > 0.97f && b.g < 0.03f && b.b < 0.03f;
        }
    // Without these two counts, a pair of pictures both lacking outline and shadow would still
    // match.
    EXPECT_GT(blue, 200);  // the outline and the shadow both show
    EXPECT_GT(red, 50);
    EXPECT_LE(worst, 24.0f / 255) << "within the rounding of the copies' blending and filtering";

    // Half faded: the outline is half its colour over the grey, as the face is half white.
    t->shadowColor = shadow;
    t->outlineColor = outline;
    t->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Frame();
    auto faded = rs.CaptureFrame(&error);
    ASSERT_TRUE(faded) << error;
    const Color c = faded->GetPixel(static_cast<int>(ring.x), static_cast<int>(ring.y));
    // Half blue over half of the 0.5 grey: red 0.25, blue 0.5 + 0.25 = 0.75. Two overlapping
    // copies faded one by one would already give a blue of 0.875.
    EXPECT_NEAR(c.r, 0.25f, 0.03f);
    EXPECT_NEAR(c.b, 0.75f, 0.03f);

    // Sliding by a fraction of a pixel a frame it keeps its picture; at rest it is made again.
    auto picture = [&] {
        DrawList l;
        ui.Layout();
        ui.BuildDrawList(l);
        // The text is drawn after the backdrop, so its item is the last.
        return l.items().back().texture;
    };
    const std::shared_ptr<Texture> still = picture();
    const uint64_t made = still->version();
    auto* rt = t->GetComponent<RectTransform>();
    for (int i = 0; i < 3; ++i) {
        // 0.7 reference pixels are 0.35 on screen, so each step lands between pixels.
        rt->anchoredPosition.x += 0.7f;
        EXPECT_EQ(picture()->version(), made) << "frame " << i << " of the slide";
    }
    // Nothing has moved since the last call, and that is what counts as rest.
    EXPECT_NE(picture()->version(), made) << "at rest";
}

TEST_F(TextTest, AMissingFontIsReportedOnceAndDrawsNothing) {
    MakeCanvas();
    Text* t = AddText("Hello", {100, 100, 800, 200});
    t->font = "/nonexistent/Font.ttf";
    LogCapture log;
    UiSystem::Of(scene).Layout();
    DrawList list;
    UiSystem::Of(scene).BuildDrawList(list);
    // Built a second time so that an error logged on each build would be counted twice.
    UiSystem::Of(scene).BuildDrawList(list);
    EXPECT_EQ(list.vertices().size(), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("/nonexistent/Font.ttf"));
    EXPECT_FALSE(t->texture());
}

}  // namespace

namespace {

TEST(TextScript, ScriptsAndRightToLeftRunsAreFound) {
    struct Case {
        const char* text;
        bool rightToLeft;
        bool cjk;
        const char* script;
    };
    // The last case starts with a Han character but is reported as Kana: one kana letter is enough
    // to outweigh it.
    for (const Case& c : {Case{"PLAY", false, false, "Latn"}, Case{"ИГРАТЬ", false, false, "Cyrl"},
                          Case{"العب", true, false, "Arab"}, Case{"プレイ", false, true, "Kana"},
                          Case{"下一关", false, true, "Hani"}, Case{"次へ", false, true, "Kana"}}) {
        engine::TextScript s = engine::DetectScript(c.text);
        EXPECT_EQ(s.rightToLeft, c.rightToLeft) << c.text;
        EXPECT_EQ(s.cjk, c.cjk) << c.text;
        EXPECT_STREQ(s.script, c.script) << c.text;
    }
}

TEST(TextScript, LatinWordsAndNumbersInsideArabicAreReversedAheadOfTheLayout) {
    // The layout sets the whole line from right to left, which turns the reversed run round again,
    // so it reads forwards on screen.
    EXPECT_EQ(engine::PrepareRightToLeft("تستخدم Slopeshift و"), "تستخدم tfihsepolS و");
    EXPECT_EQ(engine::PrepareRightToLeft("المستوى 20"), "المستوى 02");
    EXPECT_EQ(engine::PrepareRightToLeft("شركة Zorvan Corp هنا"), "شركة proC navroZ هنا")
        << "a run keeps its inner spaces";
    EXPECT_EQ(engine::PrepareRightToLeft("العب"), "العب");
    // Sequences of two, three and four bytes survive the round trip.
    EXPECT_EQ(engine::EncodeUtf8(engine::DecodeUtf8("é€😀")), "é€😀");
    // The byte 0xFF never occurs in UTF-8; it uses up one byte and decoding goes on with the next.
    // The literal is split because the escape would otherwise take the letter a as another hex
    // digit.
    EXPECT_EQ(engine::DecodeUtf8("\xff"
                                 "a"),
              (std::vector<uint32_t>{0xFFFD, 'a'}))
        << "a stray byte reads as U+FFFD";
}

}  // namespace
