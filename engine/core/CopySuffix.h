#pragma once
// The fixed suffix every instantiated copy gets after its original's name.
#include <string_view>

namespace Engine {

inline constexpr std::string_view CopySuffix = " (copy)";

}  // namespace Engine
