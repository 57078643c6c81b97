/*
 * Converts C++ values to and from a small variant, so that an operation's arguments can be held
 * without knowing its parameter types. Both directions choose their branch at compile time from
 * the decayed type. A value that does not fit the wanted type becomes false, zero, an empty string
 * or null instead of an error.
 */
#pragma once
// A constant or run-time argument passed to a bound operation.
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace Engine {

using EventArg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

template <typename P>
EventArg ToEventArg(const P& value) {
    using D = std::decay_t<P>;
    // bool has to come first because it also counts as an integral type. Likewise the string test
    // precedes the pointer test, so a character pointer becomes text.
    if constexpr (std::is_same_v<D, bool>) return EventArg(value);
    else if constexpr (std::is_enum_v<D>) return EventArg(static_cast<int>(value));
    else if constexpr (std::is_integral_v<D>) return EventArg(static_cast<int>(value));
    else if constexpr (std::is_floating_point_v<D>) return EventArg(static_cast<float>(value));
    else if constexpr (std::is_convertible_v<D, std::string>) return EventArg(std::string(value));
    else if constexpr (std::is_pointer_v<D>) {
        const Object* obj = nullptr;
        // A class outside the Object hierarchy needs a run-time cast, which gives null if the
        // instance is no Object.
        if constexpr (std::is_base_of_v<Object, std::remove_pointer_t<D>>) obj = value;
        else if (value) obj = dynamic_cast<const Object*>(value);
        return EventArg(Ref<Object>(const_cast<Object*>(obj)));
    } else return EventArg();
}

template <typename P>
std::decay_t<P> FromEventArg(const EventArg& arg) {
    using D = std::decay_t<P>;
    if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = std::get_if<bool>(&arg)) return *b;
        if (auto* i = std::get_if<int>(&arg)) return *i != 0;
        return false;
    } else if constexpr (std::is_enum_v<D> || std::is_integral_v<D>) {
        if (auto* i = std::get_if<int>(&arg)) return static_cast<D>(*i);
        // The cast drops the fraction, so 2.9 arrives as 2.
        if (auto* f = std::get_if<float>(&arg)) return static_cast<D>(*f);
        if (auto* b = std::get_if<bool>(&arg)) return static_cast<D>(*b ? 1 : 0);
        return D{};
    } else if constexpr (std::is_floating_point_v<D>) {
        if (auto* f = std::get_if<float>(&arg)) return static_cast<D>(*f);
        if (auto* i = std::get_if<int>(&arg)) return static_cast<D>(*i);
        return D{};
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&arg)) return *s;
        return std::string();
    } else if constexpr (std::is_pointer_v<D>) {
        using T = std::remove_pointer_t<D>;
        // A null reference and an object of another class both arrive as nullptr.
        if (auto* r = std::get_if<Ref<Object>>(&arg)) return dynamic_cast<D>(r->Get());
        return static_cast<T*>(nullptr);
    } else {
        return D{};
    }
}

}  // namespace Engine
