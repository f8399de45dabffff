#pragma once
// Which control panel drives a vehicle; the value is the panel's place in the player's list.
#include <span>

#include "engine/reflection/reflect.h"

namespace game {

enum class HUDType : int { Car = 0, Helicopter = 1, JetSki = 2, ForkLift = 3 };

inline std::span<const engine::EnumName> ReflectEnumNames(HUDType) {
    static const engine::EnumName names[] = {{"Car", 0}, {"Helicopter", 1}, {"JetSki", 2}, {"ForkLift", 3}};
    return names;
}

}  // namespace game
