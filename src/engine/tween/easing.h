#pragma once
// Easing curves: map the linear progress of a tween, 0 to 1, onto the progress of its value.
// Every curve gives exactly 0 at 0 and exactly 1 at 1; back and elastic curves leave [0, 1] in
// between (out-back overshoots the target and settles back onto it).
#include <span>

#include "engine/reflection/reflect.h"

namespace engine {

enum class Ease {
    Linear = 0,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    InSine,
    OutSine,
    InOutSine,
};

float Evaluate(Ease ease, float t);
std::span<const EnumName> ReflectEnumNames(Ease);

}  // namespace engine
