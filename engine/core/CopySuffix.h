#pragma once
// The fixed suffix every instantiated copy gets after its original's name.
#include <string>
#include <string_view>

namespace Engine {

inline constexpr std::string_view CopySuffix = " (copy)";

// The original's name: every trailing copy suffix removed (a copy of a copy has two).
inline std::string WithoutCopySuffix(std::string name) {
    while (name.size() >= CopySuffix.size() && std::string_view(name).substr(name.size() - CopySuffix.size()) == CopySuffix)
        name.erase(name.size() - CopySuffix.size());
    return name;
}

}  // namespace Engine
