/*
 * Turns the loosely typed constant of a binding into the exact type an operation takes.
 * ConvertArgument picks its branch at compile time from the target type and returns nullopt when
 * the held alternative does not fit, so a mismatch stays distinct from a converted 0 or false.
 */
#pragma once
// A constant argument of an authored event binding, and conversion to an operation's parameter.
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace engine {

using Argument = std::variant<std::monostate, bool, int, float, std::string>;

template <class T> std::optional<T> ConvertArgument(const Argument& a) {
    using U = std::decay_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        if (auto* b = std::get_if<bool>(&a)) return *b;
        if (auto* i = std::get_if<int>(&a)) return *i != 0;
    } else if constexpr (std::is_enum_v<U>) {
        if (auto* i = std::get_if<int>(&a)) return static_cast<U>(*i);
    } else if constexpr (std::is_integral_v<U>) {
        if (auto* i = std::get_if<int>(&a)) return static_cast<U>(*i);
        if (auto* b = std::get_if<bool>(&a)) return static_cast<U>(*b);
        // A float passes only when it is whole: 3.0f becomes 3, while 2.5f falls through to
        // nullopt rather than losing its fraction.
        if (auto* f = std::get_if<float>(&a); f && static_cast<float>(static_cast<int>(*f)) == *f)
            return static_cast<U>(*f);
    } else if constexpr (std::is_floating_point_v<U>) {
        if (auto* f = std::get_if<float>(&a)) return static_cast<U>(*f);
        if (auto* i = std::get_if<int>(&a)) return static_cast<U>(*i);
    } else if constexpr (std::is_same_v<U, std::string>) {
        if (auto* s = std::get_if<std::string>(&a)) return *s;
    }
    return std::nullopt;
}

std::string ArgumentText(const Argument& a);

}  // namespace engine
