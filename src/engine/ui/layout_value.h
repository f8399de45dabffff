#pragma once
// Fields a UI layout reads (a rectangle's anchors, pivot, size and position, a grid's cells):
// plain values to read and write, but a write that changes one is counted, so the UI system
// tells whether anything it lays out changed by one number instead of comparing every field of
// every rectangle each frame. Writing the value a field already has is no change.
#include <cstddef>
#include <cstdint>

#include "engine/common/math.h"

namespace engine {

class LayoutInputs {
public:
    // Grows with every change of a layout field anywhere.
    static uint64_t changes() { return _changes; }
    static void Note() { ++_changes; }

private:
    static inline uint64_t _changes = 0;
};

template <class T> class LayoutValue {
public:
    constexpr LayoutValue() = default;
    constexpr LayoutValue(T v) : _v(v) {}
    constexpr LayoutValue(const LayoutValue&) = default;
    LayoutValue& operator=(const LayoutValue& o) { return *this = o._v; }
    LayoutValue& operator=(T v) {
        if (!(v == _v)) {
            _v = v;
            LayoutInputs::Note();
        }
        return *this;
    }
    constexpr operator T() const { return _v; }
    constexpr T get() const { return _v; }
    LayoutValue& operator+=(T d) { return *this = _v + d; }
    LayoutValue& operator-=(T d) { return *this = _v - d; }
    LayoutValue& operator*=(T s) { return *this = _v * s; }
    LayoutValue& operator/=(T s) { return *this = _v / s; }

private:
    T _v{};
};

using LayoutFloat = LayoutValue<float>;

// A Vec2 layout field: its x and y are counted fields of their own. Made from a Vec2 only, so
// `field = {x, y}` reads as a Vec2.
struct LayoutVec2 {
    LayoutFloat x, y;
    constexpr LayoutVec2(Vec2 v) : x(v.x), y(v.y) {}
    constexpr LayoutVec2(const LayoutVec2&) = default;
    LayoutVec2& operator=(const LayoutVec2& o) { return *this = o.get(); }
    LayoutVec2& operator=(Vec2 v) {
        x = v.x;
        y = v.y;
        return *this;
    }
    constexpr operator Vec2() const { return get(); }
    constexpr Vec2 get() const { return {x.get(), y.get()}; }
    LayoutVec2& operator+=(Vec2 o) { return *this = get() + o; }
    LayoutVec2& operator-=(Vec2 o) { return *this = get() - o; }
    LayoutVec2& operator*=(float s) { return *this = get() * s; }
    constexpr Vec2 operator+(Vec2 o) const { return get() + o; }
    constexpr Vec2 operator-(Vec2 o) const { return get() - o; }
    constexpr Vec2 operator-() const { return -get(); }
    constexpr Vec2 operator*(float s) const { return get() * s; }
    constexpr Vec2 operator/(float s) const { return get() / s; }
    constexpr bool operator==(Vec2 o) const { return get() == o; }
};

static_assert(sizeof(LayoutFloat) == sizeof(float) && sizeof(LayoutValue<int>) == sizeof(int));
static_assert(sizeof(LayoutVec2) == sizeof(Vec2) && offsetof(LayoutVec2, y) == offsetof(Vec2, y));

// Declares a layout field to a reflector as its plain value, in place (cloning reads the source's
// field at the same offset). A reflector that writes another value counts as a change; one that
// only reads (a scene-reference binding, a lookup of an operation) changes nothing to lay out.
template <class R> void ReflectLayoutField(R& r, const char* name, LayoutVec2& field) {
    const Vec2 before = field.get();
    r(name, reinterpret_cast<Vec2&>(field));
    if (!(field.get() == before)) LayoutInputs::Note();
}
template <class R, class T> void ReflectLayoutField(R& r, const char* name, LayoutValue<T>& field) {
    if (r.WantsOperations()) {
        // An authored binding may set it later: through the field, so that a change is counted.
        r.Op(name, [&field](T v) { field = v; });
        return;
    }
    const T before = field.get();
    r(name, reinterpret_cast<T&>(field));
    if (!(field.get() == before)) LayoutInputs::Note();
}

}  // namespace engine
