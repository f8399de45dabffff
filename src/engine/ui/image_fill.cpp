/*
 * Cuts the unit square down to the part a fill amount shows and appends it as loose triangles.
 * Straight fills, and a full radial one, are a single box; a partial radial fill is a fan from the
 * centre whose rim follows the square's sides.
 */
#include "engine/ui/image_fill.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

std::span<const EnumName> ReflectEnumNames(FillMethod) {
    static constexpr EnumName kNames[] = {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}};
    return kNames;
}

namespace {

constexpr float kTwoPi = 2 * kPi;

void AddBox(Vec2 lo, Vec2 hi, std::vector<Vec2>& out) {
    out.insert(out.end(), {lo, {lo.x, hi.y}, hi, lo, hi, {hi.x, lo.y}});
}

// Where the ray from the centre at `angle` leaves the unit square.
Vec2 EdgePoint(float angle) {
    const Vec2 d{std::cos(angle), std::sin(angle)};
    // Dividing by the larger component puts the point on a side: at 45 degrees both are equal and
    // the result is the corner (1, 1). For a unit vector it is at least about 0.7, so never zero.
    const float m = std::max(std::fabs(d.x), std::fabs(d.y));
    return Vec2{0.5f, 0.5f} + d * (0.5f / m);
}

float Wrap(float a) {
    a = std::fmod(a, kTwoPi);
    // fmod keeps the sign of its input, so -90 degrees comes out as 270.
    return a < 0 ? a + kTwoPi : a;
}

void AddRadial(int origin, float amount, bool clockwise, std::vector<Vec2>& out) {
    static constexpr float kStart[] = {-kPi / 2, 0, kPi / 2, kPi};
    const float start = kStart[std::clamp(origin, 0, 3)];
    const float dir = clockwise ? -1.0f : 1.0f;
    const float sweep = amount * kTwoPi;
    // The boundary turns at the corners the sweep passes, in the order it meets them.
    std::array<float, 4> corners{};
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        const float corner = kPi / 4 + static_cast<float>(k) * kPi / 2;
        // How far the sweep turns before it meets this corner. From the bottom, clockwise, the
        // lower-left corner is at 45 degrees and the upper-left at 135, so an amount of 0.25 (90
        // degrees) passes just the first.
        const float t = Wrap(dir > 0 ? corner - start : start - corner);
        if (t > 0 && t < sweep) corners[static_cast<size_t>(n++)] = t;
    }
    // At most four: a plain insertion sort (std::sort here trips a false -Warray-bounds in GCC 12 at -O2).
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && corners[static_cast<size_t>(j)] < corners[static_cast<size_t>(j - 1)]; --j)
            std::swap(corners[static_cast<size_t>(j)], corners[static_cast<size_t>(j - 1)]);
    const Vec2 centre{0.5f, 0.5f};
    Vec2 prev = EdgePoint(start);
    // One triangle per corner passed, plus a last one that ends at the sweep itself.
    for (int i = 0; i <= n; ++i) {
        const float t = i < n ? corners[static_cast<size_t>(i)] : sweep;
        const Vec2 next = EdgePoint(start + dir * t);
        out.insert(out.end(), {centre, prev, next});
        prev = next;
    }
}

}  // namespace

void BuildFillTriangles(FillMethod method, int origin, float amount, bool clockwise, std::vector<Vec2>& out) {
    // Written as a negation so that NaN is rejected too.
    if (!(amount > 0)) return;
    amount = std::min(amount, 1.0f);
    switch (method) {
        case FillMethod::Horizontal:
            if (origin == 1) AddBox({1 - amount, 0}, {1, 1}, out);
            else AddBox({0, 0}, {amount, 1}, out);
            break;
        case FillMethod::Vertical:
            if (origin == 1) AddBox({0, 1 - amount}, {1, 1}, out);
            else AddBox({0, 0}, {1, amount}, out);
            break;
        case FillMethod::Radial360:
            if (amount >= 1) AddBox({0, 0}, {1, 1}, out);
            else AddRadial(origin, amount, clockwise, out);
            break;
    }
}

}  // namespace engine
