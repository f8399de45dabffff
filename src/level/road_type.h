#pragma once
// Surface kind of a terrain piece; only ice changes the built collider (its road material).
#include <span>

#include "engine/reflection/reflect.h"

namespace game {

enum class RoadType : int { normal = 0, ice = 1, sand = 2 };

inline std::span<const engine::EnumName> ReflectEnumNames(RoadType) {
    static const engine::EnumName names[] = {{"normal", 0}, {"ice", 1}, {"sand", 2}};
    return names;
}

}  // namespace game
