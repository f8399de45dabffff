/*
 * Checks how a Gradient blends colour and alpha, which are separate key lists with times of their
 * own.
 */
#include <gtest/gtest.h>

#include "engine/render/gradient.h"

using namespace engine;

namespace {

struct GradientCase {
    float t;
    Color want;
};

TEST(GradientTest, EvaluateBlendsBetweenKeysAndHoldsBeyondThem) {
    Gradient g;
    // Deliberately out of order: keys are ordered by time, not by listing.
    g.colorKeys = {{{0, 0, 1, 1}, 1.0f}, {{1, 0, 0, 1}, 0.0f}, {{0, 1, 0, 1}, 0.5f}};
    g.alphaKeys = {{1, 0.25f}, {0, 0.75f}};
    // At 0.25 the colour is halfway from red at 0 to green at 0.5, while alpha is still 1 because
    // its first key sits there. At 0.5 alpha is halfway between its keys at 0.25 and 0.75.
    const GradientCase cases[] = {
        {-1, {1, 0, 0, 1}},      {0, {1, 0, 0, 1}},           {0.25f, {0.5f, 0.5f, 0, 1}},
        {0.5f, {0, 1, 0, 0.5f}}, {0.75f, {0, 0.5f, 0.5f, 0}}, {2, {0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        Color got = g.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.want.r, 1e-5f) << "t=" << c.t;
        EXPECT_NEAR(got.g, c.want.g, 1e-5f) << "t=" << c.t;
        EXPECT_NEAR(got.b, c.want.b, 1e-5f) << "t=" << c.t;
        EXPECT_NEAR(got.a, c.want.a, 1e-5f) << "t=" << c.t;
    }
}

TEST(GradientTest, NoKeysIsWhiteAndColourAlphaIsUsedWithoutAlphaKeys) {
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());
    Gradient g;
    g.colorKeys = {{{1, 1, 1, 0}, 0}, {{1, 1, 1, 1}, 1}};
    EXPECT_NEAR(g.Evaluate(0.4f).a, 0.4f, 1e-5f);
}

}  // namespace
