// Cutting textured triangles into one-tile pieces, and the draw order of the list.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/draw_list.h"

using namespace engine;

namespace {

float Area(Vec2 a, Vec2 b, Vec2 c) { return std::abs(Vec2::Cross(b - a, c - a)) / 2; }

struct TileCase {
    const char* name;
    Vec2 uvA, uvB, uvC;
    size_t minPieces;
};

void PrintTo(const TileCase& c, std::ostream* os) { *os << c.name; }

class TiledTriangleTest : public ::testing::TestWithParam<TileCase> {};

TEST_P(TiledTriangleTest, PiecesCoverTheTriangleWithCoordinatesInsideOneTile) {
    const TileCase& c = GetParam();
    RenderVertex a{{0, 0}, Color::White(), c.uvA}, b{{100, 0}, Color::White(), c.uvB},
        d{{0, 80}, Color::White(), c.uvC};
    DrawList list;
    list.Begin(nullptr, {});
    AddTexturedTriangle(list, a, b, d, false);
    float area = 0;
    const auto& v = list.vertices();
    const auto& idx = list.indices();
    for (size_t i = 0; i < idx.size(); i += 3) {
        area += Area(v[idx[i]].position, v[idx[i + 1]].position, v[idx[i + 2]].position);
        // The three corners of a piece lie in one tile: their wrapped coordinates must agree
        // with the original mapping up to a whole-tile shift.
        Vec2 p0 = v[idx[i]].position;
        float s = p0.x / 100, t = p0.y / 80;  // barycentric weights of b and d
        Vec2 uv = c.uvA + (c.uvB - c.uvA) * s + (c.uvC - c.uvA) * t;
        Vec2 shift = uv - v[idx[i]].uv;
        EXPECT_NEAR(shift.x, std::round(shift.x), 1e-3f);
        EXPECT_NEAR(shift.y, std::round(shift.y), 1e-3f);
    }
    for (const auto& w : v) {
        EXPECT_GE(w.uv.x, 0.0f);
        EXPECT_LE(w.uv.x, 1.0f);
        EXPECT_GE(w.uv.y, 0.0f);
        EXPECT_LE(w.uv.y, 1.0f);
    }
    EXPECT_NEAR(area, Area(a.position, b.position, d.position), 0.01f);
    EXPECT_GE(idx.size() / 3, c.minPieces);
}

INSTANTIATE_TEST_SUITE_P(Cases, TiledTriangleTest,
                         ::testing::Values(TileCase{"InsideOneTile", {0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.9f}, 1},
                                           TileCase{"ShiftedTile", {3.1f, -2.9f}, {3.9f, -2.9f}, {3.1f, -2.1f}, 1},
                                           TileCase{"EndsOnATileLine", {0, 0}, {1, 0}, {0, 1}, 1},
                                           TileCase{"SpansManyTiles", {-1.5f, -0.5f}, {2.5f, -0.5f}, {-1.5f, 2.5f}, 10},
                                           TileCase{
                                               "ScrolledFar", {1000.25f, 0.2f}, {1002.75f, 0.2f}, {1000.25f, 0.8f}, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawListTest, SortPutsBandsFirstThenOrderThenFartherFirstThenAdditionOrder) {
    DrawList list;
    auto add = [&](DrawBand band, int order, float depth) {
        list.Begin(nullptr, {band, order, depth});
        list.AddQuad({}, {}, {}, {});
    };
    add(DrawBand::Screen, 0, 0);  // 0
    add(DrawBand::World, 1, 5);  // 1
    add(DrawBand::World, 0, 1);  // 2
    add(DrawBand::World, 0, 9);  // 3
    add(DrawBand::Overlay, -5, 0);  // 4
    add(DrawBand::World, 0, 1);  // 5: same key as 2, added later
    list.Begin(nullptr, {});  // left empty: dropped
    list.Sort();
    std::vector<uint32_t> order;
    for (auto& item : list.items()) order.push_back(item.sequence);
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 2, 5, 1, 0, 4}));
}

// An item marked as a cover hides whatever sorts before it, whatever the order of addition; with
// two covers the one drawn last wins, and what sorts after it stays.
TEST(DrawListTest, SortDropsWhatSortsUnderTheLastCover) {
    DrawList list;
    auto add = [&](DrawBand band, int order, bool cover) {
        list.Begin(nullptr, {band, order, 0});
        list.AddQuad({}, {}, {}, {});
        if (cover) list.MarkCover();
    };
    add(DrawBand::Overlay, 0, false);  // 0
    add(DrawBand::Screen, 5, true);  // 1: under the later cover 3
    add(DrawBand::World, 0, false);  // 2
    add(DrawBand::Screen, 9, true);  // 3
    add(DrawBand::Screen, 9, false);  // 4: same key as 3, added after it
    add(DrawBand::Screen, 2, false);  // 5
    list.Sort();
    std::vector<uint32_t> order;
    for (auto& item : list.items()) order.push_back(item.sequence);
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 4, 0}));
    EXPECT_TRUE(list.coversTarget());  // nothing needs clearing under the cover
}

TEST(DrawListTest, FitVerticesStretchesWhatWasAddedSinceOntoTheRectangle) {
    DrawList list;
    list.AddRect({1, 1}, {2, 2}, Color::White(), {});
    const size_t first = list.vertices().size();
    list.AddRect({10, 20}, {30, 40}, Color::White(), {});
    list.FitVertices(first, {0, 0}, {800, 600});
    std::vector<Vec2> got;
    for (const auto& v : list.vertices()) got.push_back(v.position);
    EXPECT_EQ(got, (std::vector<Vec2>{{1, 1}, {3, 1}, {3, 3}, {1, 3}, {0, 0}, {800, 0}, {800, 600}, {0, 600}}));
}

}  // namespace
