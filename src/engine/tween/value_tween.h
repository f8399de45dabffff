#pragma once
// A tween of one value reached through a getter and a setter: floats, vectors, colours and
// integer counters. The start value is read when the delay is over, unless given with From.
#include <cmath>
#include <functional>
#include <type_traits>

#include "engine/common/math.h"
#include "engine/tween/tween.h"

namespace engine {

template <class T> class ValueTween final : public Tween {
public:
    ValueTween(std::function<T()> get, std::function<void(T)> set, T to, float duration)
        : Tween(duration), _get(std::move(get)), _set(std::move(set)), _to(to) {}

    // Starts from `from` instead of the value found when the tween begins.
    ValueTween& From(T from) {
        _from = from;
        _hasFrom = true;
        return *this;
    }
    T from() const { return _from; }
    T to() const { return _to; }

protected:
    void Begin() override {
        if (!_hasFrom && _get) _from = _get();
    }
    void Apply(float eased, float) override {
        if (!_set) return;
        // The end is set, not computed: from + (to - from) * 1 can miss `to` by a rounding step.
        if (eased == 1) _set(_to);
        else if (eased == 0) _set(_from);
        else _set(Interpolate(eased));
    }

private:
    T Interpolate(float t) const {
        if constexpr (std::is_same_v<T, int>)
            return static_cast<int>(std::lround(static_cast<double>(_from) + (static_cast<double>(_to) - _from) * t));
        else if constexpr (std::is_same_v<T, Color>) return Color::Lerp(_from, _to, t);
        else return _from + (_to - _from) * t;
    }

    std::function<T()> _get;
    std::function<void(T)> _set;
    T _from{};
    T _to;
    bool _hasFrom = false;
};

}  // namespace engine
